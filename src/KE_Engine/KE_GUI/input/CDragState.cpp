/*
 * Drag state: entering turns keys off and begins the pressed window's drag handler; moves with the
 * left button reach the handler's Move, and a release or a move without the button ends the drag.
 * HandleMessage returns true, so the processor delivers nothing to the target meanwhile.
 */
#include "KE_GUI/input/CDragState.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/CDragHandler.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "platform/window.h"

namespace OrbGui {

namespace {

CDragHandler* PressedDragHandler(COrbMouseMsgProc* pProc) {
  COrbWnd* pPressed = pProc->GetPressed();
  return pPressed ? pPressed->GetDragHandler() : nullptr;
}

}  // namespace

bool CDragState::HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  // Saved so EndDrag can pass the latest wParam to the handler's End.
  m_wParam = wParam;
  CMouseBaseState::HandleMessage(uMsg, wParam, lParam);
  return true;
}

void CDragState::OnEnter() {
  m_pProc->GetManager()->GetKeyMsgProc().SetKeysEnabled(false);
  if (CDragHandler* pHandler = PressedDragHandler(m_pProc)) pHandler->Begin();
}

void CDragState::OnLeave() { m_pProc->GetManager()->GetKeyMsgProc().SetKeysEnabled(true); }

void CDragState::OnLButtonUp(unsigned uFlags, int x, int y) { EndDrag(m_wParam); }

void CDragState::OnMouseMove(unsigned uFlags, int x, int y) {
  if (!(uFlags & platform::Mk::kLButton)) {
    EndDrag(m_wParam);
    return;
  }
  if (CDragHandler* pHandler = PressedDragHandler(m_pProc)) pHandler->Move({x, y});
}

void CDragState::EndDrag(uintptr_t wParam) {
  // Only a request; the processor enters the normal state, turning keys back on in OnLeave, before
  // handling its next message.
  m_pProc->SetNextState(MOUSE_STATE_NORMAL);
  COrbWnd* pPressed = m_pProc->GetPressed();
  CDragHandler* pHandler = PressedDragHandler(m_pProc);
  m_pProc->SetPressed(nullptr);
  if (pHandler) pHandler->End(m_pProc->GetMouse(), wParam);
  (void)pPressed;
}

}  // namespace OrbGui
