/*
 * Carry state: HandleMessage runs the base split, so OnMouseMove recentres the carried window on
 * the mouse, then returns true, stopping delivery to the target, only while that window is live
 * and visible.
 */
#include "KE_GUI/input/CCarryState.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"

namespace OrbGui {

bool CCarryState::HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  CMouseBaseState::HandleMessage(uMsg, wParam, lParam);
  COrbGUIManager* pManager = m_pProc->GetManager();
  COrbWnd* pCarried = pManager->GetCarriedWnd();
  return pCarried && pManager->IsLiveWnd(pCarried) && pCarried->IsVisible();
}

// The carried window's centre follows the mouse.
void CCarryState::OnMouseMove(unsigned uFlags, int x, int y) {
  COrbGUIManager* pManager = m_pProc->GetManager();
  COrbWnd* pCarried = pManager->GetCarriedWnd();
  if (!pCarried || !pManager->IsLiveWnd(pCarried)) return;
  // A 40x20 window with the mouse at (100, 50) is moved to (80, 40).
  pCarried->MoveTo({x - pCarried->GetWidth() / 2, y - pCarried->GetHeight() / 2});
}

}  // namespace OrbGui
