#include "KE_GUI/core/COrbMiddlewareWnd.h"

#include "platform/window.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbMiddlewareWnd, COrbWnd)

intptr_t COrbMiddlewareWnd::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                                     intptr_t lParam) {
  // Hands children's notifications to the parent unchanged, except hover events the parent has not
  // asked for, and hands mouse moves to the parent with the point moved into the parent's frame.
  COrbWnd* pParent = GetParent();
  if (!pParent) return 0;
  if (uEvent == EV_HOVER && !pParent->GetNotifyHover()) return 0;
  return pParent->OnNotify(pSender, uEvent, wParam, lParam);
}

// The position handed on is made relative to the parent.
void COrbMiddlewareWnd::OnMouseMove(unsigned uFlags, int x, int y) {
  COrbWnd* pParent = GetParent();
  if (!pParent) return;
  const OrbRect rcSelf = GetRect();
  const OrbRect rcParent = pParent->GetRect();
  // Self at (110, 60) and parent at (100, 50): a move at (5, 5) reaches the parent as (15, 15).
  pParent->OnMouseMove(uFlags, x + rcSelf.left - rcParent.left, y + rcSelf.top - rcParent.top);
}

}  // namespace OrbGui
