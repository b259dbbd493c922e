/*
 * Moves a dragged window with the mouse and finishes the drag. With the self-drag style, Move
 * hands each motion to the window's OnDragging and keeps the grab offset following the mouse.
 * Otherwise it shifts the window by a delta that keeps the grab point under the mouse, once
 * CanMove agrees, and shifts every descendant without the self-drag style by the same amount. End
 * notifies the parents of the drop target and of the dragged window, then tells the dragged window
 * the drag ended, asking the manager after each step whether it still exists.
 */
#include "KE_GUI/input/CWndDragHandler.h"

#include <vector>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

void CWndDragHandler::Move(const OrbPoint& pt) {
  // A window without a parent is never moved.
  if (!m_pWnd || !m_pWnd->GetParent()) return;
  CWndProperty& prop = m_pWnd->GetProperty();
  if (prop.m_uStyle & WS_ORB_SELF_DRAG) {
    // OnDragging gets the previous grab offset and the new mouse point; the offset is then
    // recomputed from the unchanged window position, so the next call sees only the motion since
    // this one.
    const OrbPoint ptGrab{prop.m_nDragGrabX, prop.m_nDragGrabY};
    m_pWnd->OnDragging(ptGrab, pt);
    prop.m_nDragGrabX = pt.x - prop.m_nX;
    prop.m_nDragGrabY = pt.y - prop.m_nY;
    return;
  }
  // Nothing moves while the grab point (window position plus grab offset) is off the window's
  // image.
  if (!m_pWnd->PtInImage(prop.m_nX + prop.m_nDragGrabX, prop.m_nY + prop.m_nDragGrabY)) return;
  // For example, a window at (100, 50) grabbed at (10, 5) with the mouse at (130, 60) gives a
  // delta of (20, 5), so the window goes to (120, 55).
  const OrbPoint ptDelta{pt.x - prop.m_nDragGrabX - prop.m_nX, pt.y - prop.m_nDragGrabY - prop.m_nY};
  if (ptDelta.x == 0 && ptDelta.y == 0) return;
  if (!m_pWnd->CanMove(ptDelta)) return;
  prop.m_nX += ptDelta.x;
  prop.m_nY += ptDelta.y;
  m_pWnd->OnMoved(ptDelta.x, ptDelta.y);
  // Descendants follow, except those that drag only their content.
  std::vector<COrbWnd*> vecStack;
  for (COrbWnd* c = m_pWnd->GetFirstChild(); c; c = c->GetNextSibling()) vecStack.push_back(c);
  while (!vecStack.empty()) {
    COrbWnd* p = vecStack.back();
    vecStack.pop_back();
    CWndProperty& child = p->GetProperty();
    if (!(child.m_uStyle & WS_ORB_SELF_DRAG)) {
      child.m_nX += ptDelta.x;
      child.m_nY += ptDelta.y;
      p->OnParentMoved(ptDelta.x, ptDelta.y);
    }
    // Children of a self-drag descendant are still visited and moved; only that descendant itself
    // stays in place.
    for (COrbWnd* c = p->GetFirstChild(); c; c = c->GetNextSibling()) vecStack.push_back(c);
  }
}

// The drop target and the dragged window report to their parents, then the
// dragged window hears that the drag ended.
void CWndDragHandler::End(const OrbPoint& pt, uintptr_t wParam) {
  if (!m_pWnd) return;
  COrbWnd* pWnd = m_pWnd;
  COrbGUIManager* pManager = pWnd->GetManager();
  if (!pManager) return;
  if (COrbWnd* pTarget = pManager->FindWindowAt(pt.x, pt.y, false))
    pTarget->NotifyParent(EV_DROP_TARGET, wParam, 0);
  // A parent's handling of a notification may destroy the dragged window, so it is checked again
  // before each further use.
  if (!pManager->IsLiveWnd(pWnd)) return;
  pWnd->NotifyParent(EV_DRAG_DONE, wParam, 0);
  if (!pManager->IsLiveWnd(pWnd)) return;
  pWnd->OnDragEnd();
}

}  // namespace OrbGui
