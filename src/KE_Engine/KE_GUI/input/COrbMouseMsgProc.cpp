/*
 * Mouse dispatch for one GUI root. ProcessMessage turns the client position into clamped root
 * pixels, finds the target, feeds registered windows, pre-hooks and hover, diverts to a modal
 * pop-up when the target lies outside it, records the press, runs filter hooks, then lets the
 * current state object handle the message before delivering it to the target in its own
 * coordinates. The normal, drag and carry state objects all call back into this processor.
 */
#include "KE_GUI/input/COrbMouseMsgProc.h"

#include <algorithm>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "platform/window.h"

namespace OrbGui {

namespace {

// Window-relative coordinates: a window whose rect starts at (30, 20) gets (70, 30) for a mouse at
// (100, 50).
intptr_t RelativeLParam(const COrbWnd* pWnd, int x, int y) {
  const OrbRect rc = pWnd->GetRect();
  return platform::MakeLParam(x - rc.left, y - rc.top);
}

// Window types that take mouse input outside a modal pop-up.
bool IsOutsideTypeAllowedFor(COrbWnd* pWnd) {
  return pWnd->IsType(2) || pWnd->IsType(WT_BUTTON) || pWnd->IsType(WT_CHECK_BUTTON) ||
         pWnd->IsType(11);
}

}  // namespace

COrbMouseMsgProc::COrbMouseMsgProc(COrbGUIManager* pManager)
    : m_pManager(pManager), m_NormalState(this), m_DragState(this), m_CarryState(this) {}

OrbPoint COrbMouseMsgProc::ToRootPixels(intptr_t lParam) const {
  const COrbWnd* pRoot = m_pManager->GetRoot();
  const int nClientX = platform::GET_X_LPARAM(lParam);
  const int nClientY = platform::GET_Y_LPARAM(lParam);
  // Divided by the scale and rounded to nearest: x 151 at scale 1.5 gives 100.67 + 0.5, truncated
  // to 101; the clamp below keeps it inside the root.
  int x = static_cast<int>(nClientX / m_pManager->GetScaleX() + 0.5f);
  int y = static_cast<int>(nClientY / m_pManager->GetScaleY() + 0.5f);
  const OrbRect rc = pRoot->GetRect();
  x = std::clamp(x, 0, std::max(0, rc.Width() - 1));
  y = std::clamp(y, 0, std::max(0, rc.Height() - 1));
  return {x, y};
}

IMouseState* COrbMouseMsgProc::StateObject(int nState) {
  switch (nState) {
    case MOUSE_STATE_DRAG: return &m_DragState;
    case MOUSE_STATE_CARRY: return &m_CarryState;
    default: return &m_NormalState;
  }
}

void COrbMouseMsgProc::EnterState(int nState) {
  if (nState == m_nState) return;
  StateObject(m_nState)->OnLeave();
  m_nState = nState;
  StateObject(m_nState)->OnEnter();
}

void COrbMouseMsgProc::SetPressed(COrbWnd* pWnd) {
  // The old pressed window loses its flag and becomes the last pressed; pressing the same window
  // again changes neither.
  if (m_pPressed && m_pPressed != pWnd) {
    m_pPressed->GetProperty().m_bPressed = 0;
    m_pLastPressed = m_pPressed;
  }
  m_pPressed = pWnd;
  if (!pWnd) return;
  CWndProperty& prop = pWnd->GetProperty();
  prop.m_bPressed = 1;
  // Grab offset: mouse (120, 70) on a window stored at (100, 50) gives (20, 20).
  prop.m_nDragGrabX = m_nMouseX - prop.m_nX;
  prop.m_nDragGrabY = m_nMouseY - prop.m_nY;
}

// Forgets every pointer to the window; dropping it while it was pressed during a drag requests the
// normal state.
void COrbMouseMsgProc::ForgetWnd(COrbWnd* pWnd) {
  if (m_pPressed == pWnd) {
    pWnd->GetProperty().m_bPressed = 0;
    m_pPressed = nullptr;
    if (m_nState == MOUSE_STATE_DRAG) m_nNextState = MOUSE_STATE_NORMAL;
  }
  if (m_pLastPressed == pWnd) m_pLastPressed = nullptr;
  if (m_pTarget == pWnd) m_pTarget = nullptr;
}

bool COrbMouseMsgProc::IsInside(COrbWnd* pWnd, COrbWnd* pAncestor) {
  for (COrbWnd* p = pWnd; p; p = p->GetParent())
    if (p == pAncestor) return true;
  return false;
}

bool COrbMouseMsgProc::IsOutsideTypeAllowed(COrbWnd* pWnd) { return IsOutsideTypeAllowedFor(pWnd); }

void COrbMouseMsgProc::UpdateHover(COrbWnd* pTarget, COrbWnd* pPopup) {
  // Hover is cleared while a modal pop-up excludes the target, even for types allowed outside it.
  const bool bHidden = pPopup && !IsInside(pTarget, pPopup) && !pPopup->IsModeless();
  m_pManager->SetHoverWnd(bHidden ? nullptr : pTarget);
}

bool COrbMouseMsgProc::ServeRegistered(COrbWnd* pTarget, unsigned uMsg, uintptr_t wParam,
                                       intptr_t lParam) {
  bool bTargetServed = false;
  // Iterates a copy since WndProc may change registrations; reports whether the target was among
  // the served windows so it is not delivered twice.
  const std::vector<COrbWnd*> vecRegistered = m_pManager->GetRegisteredWnds();
  for (COrbWnd* pWnd : vecRegistered) {
    if (!m_pManager->IsLiveWnd(pWnd) || !pWnd->IsEnabled()) continue;
    pWnd->WndProc(uMsg, wParam, RelativeLParam(pWnd, m_nMouseX, m_nMouseY));
    if (pWnd == pTarget) bTargetServed = true;
  }
  return bTargetServed;
}

intptr_t COrbMouseMsgProc::Deliver(COrbWnd* pTarget, unsigned uMsg, uintptr_t wParam,
                                   intptr_t lParam) {
  if (!m_pManager->IsLiveWnd(pTarget)) return 0;
  if (uMsg == platform::Msg::kMouseWheel)
    return pTarget->BubbleWheel(uMsg, wParam, platform::MakeLParam(m_nMouseX, m_nMouseY)) ? 1 : 0;
  return pTarget->WndProc(uMsg, wParam, RelativeLParam(pTarget, m_nMouseX, m_nMouseY));
}

intptr_t COrbMouseMsgProc::ProcessMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  const bool bWheel = uMsg == platform::Msg::kMouseWheel;
  // Wheel messages keep the last position; their lParam is not converted.
  if (!bWheel) {
    const OrbPoint pt = ToRootPixels(lParam);
    m_nMouseX = pt.x;
    m_nMouseY = pt.y;
  }
  COrbWnd* pPopup = m_pManager->GetNewestPopup();
  if (pPopup && (!m_pManager->IsLiveWnd(pPopup) || !pPopup->IsVisible())) pPopup = nullptr;
  COrbWnd* pTarget = m_pManager->FindWindowAt(m_nMouseX, m_nMouseY, bWheel);
  // With nothing under the mouse the pop-up becomes the target; with neither, the message is
  // dropped.
  if (!pTarget) pTarget = pPopup;
  if (!pTarget) return 0;
  m_pTarget = pTarget;

  // Registered windows and pre-hooks may destroy the target, hence the liveness check after each;
  // the wheel skips the registered windows.
  const bool bServed = !bWheel && ServeRegistered(pTarget, uMsg, wParam, lParam);
  if (!m_pManager->IsLiveWnd(pTarget)) return 0;
  m_pManager->GetKeyMsgProc().RunPreHooks(uMsg, wParam, lParam);
  if (!m_pManager->IsLiveWnd(pTarget)) return 0;
  UpdateHover(pTarget, pPopup);
  // The pop-up takes the message instead; the press, filter hooks and mouse state are all skipped.
  if (pPopup && !IsInside(pTarget, pPopup) && !IsOutsideTypeAllowed(pTarget) &&
      !pPopup->IsModeless())
    return ToPopup(pPopup, uMsg, wParam, lParam);

  if (uMsg == platform::Msg::kLButtonDown || uMsg == platform::Msg::kLButtonDblClk) SetPressed(pTarget);
  if (m_nState != MOUSE_STATE_CARRY &&
      m_pManager->GetKeyMsgProc().RunFilterHooks(uMsg, wParam,
                                                 RelativeLParam(pTarget, m_nMouseX, m_nMouseY)))
    return 0;

  // The requested next state is entered before this message is handled, so a request made while
  // handling it applies from the next message.
  EnterState(m_nNextState);
  // True from a state (drag always, carry while its window is live and visible) keeps the message
  // from the target.
  if (StateObject(m_nState)->HandleMessage(uMsg, wParam, lParam)) return 0;
  if (!m_pManager->IsLiveWnd(pTarget)) return 0;
  intptr_t nResult = bServed ? 0 : Deliver(pTarget, uMsg, wParam, lParam);
  // The capture ends with the left button's release, after the release was
  // delivered (a button still knows it took the press).
  if (uMsg == platform::Msg::kLButtonUp) SetPressed(nullptr);
  return nResult;
}

// A modal pop-up is open and the target lies outside it: the pop-up gets the
// message with absolute coordinates instead; a left release ends the capture.
intptr_t COrbMouseMsgProc::ToPopup(COrbWnd* pPopup, unsigned uMsg, uintptr_t wParam,
                                   intptr_t lParam) {
  // The capture and any drag or carry end now, not with the next message.
  if (uMsg == platform::Msg::kLButtonUp) {
    SetPressed(nullptr);
    m_nNextState = MOUSE_STATE_NORMAL;
    EnterState(m_nNextState);
  }
  if (uMsg == platform::Msg::kMouseWheel)
    return pPopup->BubbleWheel(uMsg, wParam, platform::MakeLParam(m_nMouseX, m_nMouseY)) ? 1 : 0;
  return pPopup->WndProc(uMsg, wParam, platform::MakeLParam(m_nMouseX, m_nMouseY));
}

}  // namespace OrbGui
