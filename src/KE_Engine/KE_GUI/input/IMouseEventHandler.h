// A window's normal mouse handler: press and release hooks and the start of a
// drag.
#pragma once

namespace OrbGui {

class COrbWnd;
class COrbMouseMsgProc;

class IMouseEventHandler {
 public:
  virtual ~IMouseEventHandler() = default;
  virtual COrbWnd* GetWnd() const = 0;
  virtual void SetWnd(COrbWnd* pWnd) = 0;
  virtual void OnLButtonDown(unsigned uFlags, int x, int y) = 0;
  virtual void OnLButtonUp(unsigned uFlags, int x, int y) = 0;
  virtual void OnRButtonDown(unsigned uFlags, int x, int y) = 0;
  // Sets the processor's next state to drag.
  virtual void BeginDragging(COrbMouseMsgProc& proc) = 0;
};

}  // namespace OrbGui
