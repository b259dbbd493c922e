/*
 * Implements a button with disabled, overlay, pressed, hover and normal looks, plus timed blinking
 * and click throttling. It also has a countdown that disables it and can add the seconds left to
 * its caption, held-button repeat events and an optional cursor window that follows the pointer
 * while hovered. All timing uses COrbTickSource::Now in milliseconds, compared by unsigned
 * differences. RenderBackground runs OnUpdate and then draws one image set; the index it records
 * in m_nLastDrawn picks the colours RenderText uses, so RenderText depends on running after
 * RenderBackground. Mouse handlers notify the parent with coordinates offset by the button's
 * position.
 */
#include "KE_GUI/controls/COrbButton.h"

#include <cstdio>
#include <cstdlib>

#include "KE_GUI/controls/COrbTickSource.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/CWndClassInfo.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbButton, OrbGui::COrbWnd)

COrbButton::COrbButton() = default;

void COrbButton::OnCreate() {
  m_Prop.m_uType = WT_BUTTON;
  COrbWnd::OnCreate();
}

// The blink lasts uDurationMs from now; a period of zero turns it off in DrawStates.
void COrbButton::SetBlink(uint32_t uPeriodMs, uint32_t uDurationMs) {
  m_uBlinkPeriod = uPeriodMs;
  m_uBlinkStart = COrbTickSource::Now();
  m_uBlinkEnd = m_uBlinkStart + uDurationMs;
}

void COrbButton::Hook128() {}
void COrbButton::Hook130() {}
void COrbButton::Hook131() {}

void COrbButton::ClearImageSet(int nIndex) {
  if (CImageSet* pSet = GetImageSet({1, nIndex})) pSet->Clear();
}

bool COrbButton::CanClick() {
  // Before the first recorded click, any click passes; after that, clicks closer than
  // m_uClickInterval to m_uLastClick are refused.
  return !m_bClickedOnce || COrbTickSource::Now() - m_uLastClick >= m_uClickInterval;
}

void COrbButton::MarkClick() {
  const uint32_t uNow = COrbTickSource::Now();
  // The stamp is refreshed only after more than twice the interval. With interval 500, a click at
  // 0 stamps 0; a click at 700 passes CanClick but keeps 0; a click at 1100 stamps again.
  if (!m_bClickedOnce || uNow - m_uLastClick > 2 * m_uClickInterval) {
    m_uLastClick = uNow;
    m_bClickedOnce = true;
  }
}

void COrbButton::StartCountdown(uint32_t uMs) {
  // A zero countdown would end at once, so it is ignored.
  if (uMs == 0) return;
  // Only the first countdown saves the caption, so restarting mid-countdown keeps the original
  // text, not the one with seconds appended.
  if (!IsCountingDown()) m_strCountdownBase = m_Prop.m_strText;
  // Calls the base directly, because the override refuses while a countdown runs.
  COrbWnd::SetEnable(false);
  m_uCountdownMs = uMs;
  m_uCountdownStart = COrbTickSource::Now();
}

void COrbButton::SetEnable(bool bEnable) {
  // Ignored during a countdown, so only the countdown's end enables the button again.
  if (IsCountingDown()) return;
  COrbWnd::SetEnable(bEnable);
}

bool COrbButton::IsPressed() { return m_Prop.m_bPressed != 0; }

CImageSet* COrbButton::GetImageSet(const ImageSetKey& key) {
  // The hover, pressed and overlay sets belong to the button; any other key falls through to the
  // window's own sets.
  if (key.nKind == 1) {
    if (key.nIndex == IMG_HOVER) return &m_ImageHover;
    if (key.nIndex == IMG_PRESSED) return &m_ImagePressed;
    if (key.nIndex == IMG_OVERLAY) return &m_ImageOverlay;
  }
  return COrbWnd::GetImageSet(key);
}

void COrbButton::SetTextColour(const ImageSetKey& key, uint32_t uArgb) {
  // Matches by index only and ignores nKind.
  if (key.nIndex == IMG_HOVER) m_uTextColourHover = uArgb;
  else if (key.nIndex == IMG_PRESSED) m_uTextColourPressed = uArgb;
  else COrbWnd::SetTextColour(key, uArgb);
}

uint32_t COrbButton::GetTextColour(const ImageSetKey& key) {
  if (key.nIndex == IMG_HOVER) return m_uTextColourHover;
  if (key.nIndex == IMG_PRESSED) return m_uTextColourPressed;
  return COrbWnd::GetTextColour(key);
}

void COrbButton::SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) {
  if (key.nIndex == IMG_HOVER) m_uEdgeColourHover = uArgb;
  else if (key.nIndex == IMG_PRESSED) m_uEdgeColourPressed = uArgb;
  else COrbWnd::SetEdgeColour(key, uArgb);
}

uint32_t COrbButton::GetEdgeColour(const ImageSetKey& key) {
  if (key.nIndex == IMG_HOVER) return m_uEdgeColourHover;
  if (key.nIndex == IMG_PRESSED) return m_uEdgeColourPressed;
  return COrbWnd::GetEdgeColour(key);
}

intptr_t COrbButton::NotifyAt(uint32_t uEvent, int x, int y) {
  // x is passed in the uintptr_t slot and y as the last argument.
  return NotifyParent(uEvent, static_cast<uintptr_t>(m_Prop.m_nX + x), m_Prop.m_nY + y);
}

bool COrbButton::IsHovered() {
  COrbGUIManager* pManager = GetManager();
  // Hover needs the manager to name this button as hovered, the button to be enabled and the
  // pointer to be inside its hit area.
  if (!pManager || pManager->GetHoverWnd() != this || !IsEnabled()) return false;
  const OrbPoint pt = GetMouseInWindow();
  return HitTest(m_Prop.m_nX + pt.x, m_Prop.m_nY + pt.y);
}

void COrbButton::DrawSet(CImageSet* pSet, int nIndex) {
  // Recorded even when the set is null, so RenderText still picks colours by state.
  m_nLastDrawn = nIndex;
  if (pSet) DrawImageSet(*pSet);
}

void COrbButton::DrawStates(CImageSet* pNormal, CImageSet* pDisabled, CImageSet* pHover,
                            CImageSet* pPressed, bool bPressedFlag) {
  // The first matching look wins, in this order: disabled, overlay, pressed, cooldown look, blink,
  // hover, normal.
  if (!IsEnabled()) return DrawSet(pDisabled, IMG_DISABLED);
  if (!m_ImageOverlay.IsEmpty()) {
    // With m_bOverlayUnder, the normal set is drawn beneath the overlay.
    if (m_bOverlayUnder) DrawSet(pNormal, IMG_NORMAL);
    return DrawSet(&m_ImageOverlay, IMG_OVERLAY);
  }
  COrbGUIManager* pManager = GetManager();
  const bool bKeyState = pManager && pManager->GetKeyState();
  // While the manager's key state is set, a pressed button does not draw as pressed.
  if ((IsPressed() || bPressedFlag) && !bKeyState) return DrawSet(pPressed, IMG_PRESSED);
  // The cooldown look shows hover whenever a click is allowed and normal otherwise, whatever the
  // pointer does.
  if (m_bCooldownLook) {
    if (CanClick()) return DrawSet(pHover, IMG_HOVER);
    return DrawSet(pNormal, IMG_NORMAL);
  }
  const uint32_t uNow = COrbTickSource::Now();
  // The signed cast of the remaining time keeps the end test correct across counter wraparound.
  if (m_uBlinkPeriod != 0 && static_cast<int32_t>(m_uBlinkEnd - uNow) > 0) {
    // With period 400: at 0 ms elapsed the phase is -400 and share 1, so normal is fully drawn; at
    // 200 ms the share is 0.5 and both sets are half drawn; at 400 ms the share is 0 and hover is
    // fully drawn. The cycle repeats every 800 ms.
    const int64_t nPhase = static_cast<int64_t>((uNow - m_uBlinkStart) % (2 * m_uBlinkPeriod)) -
                           static_cast<int64_t>(m_uBlinkPeriod);
    const float fShare = static_cast<float>(std::llabs(nPhase)) / static_cast<float>(m_uBlinkPeriod);
    const float fAlpha = m_Prop.m_fAlpha;
    m_Prop.m_fAlpha = fAlpha * fShare;
    DrawSet(pNormal, IMG_NORMAL);
    m_Prop.m_fAlpha = fAlpha * (1.f - fShare);
    DrawSet(pHover, IMG_HOVER);
    // The saved alpha is restored so the crossfade does not build up from frame to frame.
    m_Prop.m_fAlpha = fAlpha;
    return;
  }
  if (IsHovered()) return DrawSet(pHover, IMG_HOVER);
  DrawSet(pNormal, IMG_NORMAL);
}

void COrbButton::RenderBackground() {
  m_rcClip = ClipRectFor(nullptr);
  // Timers, countdown text and held repeats advance here, once per drawn frame.
  OnUpdate();
  DrawStates(&m_Prop.m_ImageNormal, &m_Prop.m_ImageDisabled, &m_ImageHover, &m_ImagePressed,
             false);
}

void COrbButton::RenderText() {
  // Slot 0 is used for normal and overlay, and slot 1 for disabled.
  uint32_t uColour = m_Prop.m_uTextColour[0], uEdge = m_Prop.m_uEdgeColour[0];
  if (m_nLastDrawn == IMG_DISABLED) {
    uColour = m_Prop.m_uTextColour[1];
    uEdge = m_Prop.m_uEdgeColour[1];
  } else if (m_nLastDrawn == IMG_HOVER) {
    uColour = m_uTextColourHover;
    uEdge = m_uEdgeColourHover;
  } else if (m_nLastDrawn == IMG_PRESSED) {
    uColour = m_uTextColourPressed;
    uEdge = m_uEdgeColourPressed;
  }
  DrawTextInRect(m_Prop.m_strText.c_str(), uColour, uEdge);
}

// Per frame: the countdown's text and end, and the repeats of a held button.
void COrbButton::OnUpdate() {
  const uint32_t uNow = COrbTickSource::Now();
  if (IsCountingDown()) {
    const uint32_t uPassed = uNow - m_uCountdownStart;
    // At the end, the saved caption comes back and the base enable runs, since the override would
    // refuse while m_uCountdownMs is still set.
    if (uPassed >= m_uCountdownMs) {
      m_uCountdownMs = 0;
      m_Prop.m_strText = m_strCountdownBase;
      COrbWnd::SetEnable(true);
    } else if (m_bCountdownText) {
      char sz[32];
      // Rounds up, so any time from 1 to 1000 ms left shows (1), and 2500 ms left shows (3).
      std::snprintf(sz, sizeof sz, "(%u)", (m_uCountdownMs - uPassed + 999) / 1000);
      m_Prop.m_strText = m_strCountdownBase + sz;
    }
  }
  COrbGUIManager* pManager = GetManager();
  // Repeats fire only while the button is pressed and the manager's key state is clear.
  if (IsPressed() && pManager && !pManager->GetKeyState()) {
    const OrbPoint pt = GetMouseInWindow();
    if (uNow - m_uHeldFastLast >= kHeldFastMs) {
      m_uHeldFastLast = uNow;
      NotifyAt(EV_HELD_FAST, pt.x, pt.y);
    }
    // The manager is read again after the fast notification, before the slower OnHeld repeat.
    if (GetManager() && uNow - m_uHeldLast >= kHeldMs) {
      m_uHeldLast = uNow;
      OnHeld(m_Prop.m_nX + pt.x, m_Prop.m_nY + pt.y);
    }
  }
  UpdateCursorWnd();
  COrbWnd::OnUpdate();
}

// ---- cursor window ---------------------------------------------------------------

bool COrbButton::CreateCursorWnd(const char* szLayoutName) {
  COrbGUIManager* pManager = GetManager();
  // The root is required because it becomes the cursor window's parent.
  if (!pManager || !pManager->GetRoot()) return false;
  // Any earlier cursor window is replaced.
  DestroyCursorWnd();
  COrbWnd* pCursor = CWndClassInfo::Create("CCursorWnd");
  if (!pCursor) return false;
  // A nonzero result means failure; the object is freed here because nothing owns it yet.
  if (pCursor->CreateFromLayout(szLayoutName, pManager->GetRoot()) != 0) {
    delete pCursor;
    return false;
  }
  pCursor->GetProperty().m_bAutoDelete = 1;
  // It joins the top group, is raised and stays hidden until the button is hovered.
  pCursor->SetStyle(pCursor->GetStyle() | WS_ORB_TOP_GROUP);
  pCursor->BringToTop();
  pCursor->HideSilently();
  m_pCursorWnd = pCursor;
  m_bCursorWnd = true;
  return true;
}

COrbWnd* COrbButton::GetCursorWnd() {
  COrbGUIManager* pManager = GetManager();
  // IsLiveWnd returns null for a cursor window the manager no longer holds as live.
  if (!m_bCursorWnd || !pManager || !pManager->IsLiveWnd(m_pCursorWnd)) return nullptr;
  return m_pCursorWnd;
}

void COrbButton::UpdateCursorWnd() {
  COrbWnd* pCursor = GetCursorWnd();
  if (!pCursor) return;
  if (IsEnabled() && IsHovered()) {
    const OrbPoint pt = pCursor->GetMouseInWindow();
    // Moves by the pointer's offset inside the cursor window, so its origin lands on the pointer.
    if (pt.x != 0 || pt.y != 0) pCursor->MoveBy(pt.x, pt.y);
    if (!pCursor->GetProperty().m_bVisible) pCursor->ShowWnd(true);
  } else if (pCursor->GetProperty().m_bVisible) {
    pCursor->HideSilently();
  }
}

void COrbButton::DestroyCursorWnd() {
  if (COrbWnd* pCursor = GetCursorWnd()) {
    // Destroyed through the window system first, then freed.
    pCursor->Destroy();
    delete pCursor;
  }
  m_pCursorWnd = nullptr;
  m_bCursorWnd = false;
}

void COrbButton::OnDestroy() {
  // The cursor window goes away before the base teardown.
  DestroyCursorWnd();
  COrbWnd::OnDestroy();
}

void COrbButton::OnHeld(int x, int y) {
  NotifyParent(EV_HELD, static_cast<uintptr_t>(x), y);
}

void COrbButton::OnLButtonDown(unsigned, int x, int y) {
  if (!IsEnabled()) return;
  // The repeats of a held button start one period after the press.
  m_uHeldFastLast = m_uHeldLast = COrbTickSource::Now();
  PlaySound(SOUND_PRESS);
  NotifyAt(EV_LBUTTON_DOWN, x, y);
}

void COrbButton::Click(int x, int y) {
  // Throttled clicks are dropped without a notification.
  if (!CanClick()) return;
  MarkClick();
  NotifyAt(EV_CLICK, x, y);
}

void COrbButton::OnLButtonUp(unsigned, int x, int y) {
  // Requires the pressed flag, so a release that did not start with a press on this button is not
  // a click.
  if (!IsEnabled() || !IsPressed()) return;
  Click(x, y);
}

void COrbButton::OnLButtonDblClk(unsigned, int x, int y) {
  if (IsEnabled()) NotifyAt(EV_LBUTTON_DBLCLK, x, y);
}

void COrbButton::OnRButtonDown(unsigned, int x, int y) {
  if (IsEnabled()) NotifyAt(EV_RBUTTON_DOWN, x, y);
}

void COrbButton::OnRButtonUp(unsigned, int x, int y) {
  if (IsEnabled()) NotifyAt(EV_RBUTTON_UP, x, y);
}

void COrbButton::OnMouseMove(unsigned, int x, int y) {
  // m_bNotifyWhenDisabled lets hover notifications through while the button is disabled.
  if (IsEnabled() || m_bNotifyWhenDisabled) NotifyAt(EV_HOVER, x, y);
}

}  // namespace OrbGui
