// The handler's window and empty press and release hooks.
#pragma once

#include "KE_GUI/input/IMouseEventHandler.h"

namespace OrbGui {

// Base for a window's mouse event handlers: it keeps the window pointer and gives empty press,
// release and drag-start hooks, so a subclass overrides only what it needs.
class CMouseBaseEventHandler : public IMouseEventHandler {
 public:
  explicit CMouseBaseEventHandler(COrbWnd* pWnd) : m_pWnd(pWnd) {}
  COrbWnd* GetWnd() const override { return m_pWnd; }
  void SetWnd(COrbWnd* pWnd) override { m_pWnd = pWnd; }
  void OnLButtonDown(unsigned uFlags, int x, int y) override {}
  void OnLButtonUp(unsigned uFlags, int x, int y) override {}
  void OnRButtonDown(unsigned uFlags, int x, int y) override {}
  void BeginDragging(COrbMouseMsgProc& proc) override {}

 protected:
  COrbWnd* m_pWnd;
};

}  // namespace OrbGui
