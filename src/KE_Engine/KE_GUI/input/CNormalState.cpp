#include "KE_GUI/input/CNormalState.h"

#include <cstdlib>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "KE_GUI/input/IMouseEventHandler.h"
#include "platform/window.h"

namespace OrbGui {

void CNormalState::OnEnter() {
  COrbGUIManager* pManager = m_pProc->GetManager();
  COrbWnd* pCarried = pManager->GetCarriedWnd();
  if (pCarried && pManager->IsLiveWnd(pCarried)) pCarried->HideSilently();
}

void CNormalState::OnLButtonDown(unsigned uFlags, int x, int y) {
  m_nPressX = x;
  m_nPressY = y;
  m_pProc->SetNextState(MOUSE_STATE_NORMAL);
  COrbWnd* pTarget = m_pProc->GetTarget();
  if (!pTarget || !pTarget->GetNormalHandler()) return;
  const OrbRect rc = pTarget->GetRect();
  pTarget->GetNormalHandler()->OnLButtonDown(uFlags, x - rc.left, y - rc.top);
}

// A pixel of movement with the left button held over the pressed window
// starts dragging it, when it is a window that drags: one that moves, or one
// that drags its content (a scroll bar's thumb). On any other window the
// press stays a press, so a hand that wobbles still clicks.
void CNormalState::OnMouseMove(unsigned uFlags, int x, int y) {
  if (!(uFlags & platform::Mk::kLButton)) return;
  COrbWnd* pPressed = m_pProc->GetPressed();
  if (!pPressed || pPressed != m_pProc->GetTarget() || !pPressed->IsEnabled()) return;
  if (std::abs(x - m_nPressX) < 1 && std::abs(y - m_nPressY) < 1) return;
  const bool bDragsContent = (pPressed->GetStyle() & WS_ORB_SELF_DRAG) != 0;
  if (!bDragsContent && !pPressed->CanMove({x - m_nPressX, y - m_nPressY})) return;
  if (IMouseEventHandler* pHandler = pPressed->GetNormalHandler()) pHandler->BeginDragging(*m_pProc);
}

}  // namespace OrbGui
