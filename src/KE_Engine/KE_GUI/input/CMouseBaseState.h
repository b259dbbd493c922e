// Common part of the mouse states: the processor they belong to, the press
// position, message splitting and empty handlers.
#pragma once

#include "KE_GUI/input/IMouseState.h"

namespace OrbGui {

class COrbMouseMsgProc;

class CMouseBaseState : public IMouseState {
 public:
  explicit CMouseBaseState(COrbMouseMsgProc* pProc) : m_pProc(pProc) {}

  // Splits the message (x, y are the processor's root-pixel mouse position)
  // and calls the handler; returns false (the message goes on).
  bool HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
  void OnEnter() override {}
  void OnLeave() override {}
  void OnLButtonDown(unsigned uFlags, int x, int y) override {}
  void OnLButtonUp(unsigned uFlags, int x, int y) override {}
  void OnRButtonUp(unsigned uFlags, int x, int y) override {}
  void OnMouseMove(unsigned uFlags, int x, int y) override {}
  void OnRButtonDown(unsigned uFlags, int x, int y) override {}

  int GetPressX() const { return m_nPressX; }
  int GetPressY() const { return m_nPressY; }

 protected:
  COrbMouseMsgProc* m_pProc;
  int m_nPressX = 0;
  int m_nPressY = 0;
};

}  // namespace OrbGui
