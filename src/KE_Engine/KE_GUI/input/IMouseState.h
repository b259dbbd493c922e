// A state of the mouse processor's machine (normal, drag, carry).
#pragma once

#include <cstdint>

namespace OrbGui {

class IMouseState {
 public:
  virtual ~IMouseState() = default;
  // Calls the handlers below by message; true when the message must go no
  // further than the state.
  virtual bool HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void OnEnter() = 0;
  virtual void OnLeave() = 0;
  virtual void OnLButtonDown(unsigned uFlags, int x, int y) = 0;
  virtual void OnLButtonUp(unsigned uFlags, int x, int y) = 0;
  virtual void OnRButtonUp(unsigned uFlags, int x, int y) = 0;
  virtual void OnMouseMove(unsigned uFlags, int x, int y) = 0;
  virtual void OnRButtonDown(unsigned uFlags, int x, int y) = 0;
};

}  // namespace OrbGui
