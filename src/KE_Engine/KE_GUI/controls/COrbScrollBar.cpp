/*
 * Drives a scroll bar from its three child buttons. Arrow clicks and thumb drags arrive through
 * OnNotify and become position changes. UpdateThumb clamps range, page and position, moves the
 * thumb along the track between the arrows and, when asked, notifies the parent. Until OnCreate
 * has made the thumb, UpdateThumb only clamps.
 */
#include "KE_GUI/controls/COrbScrollBar.h"

#include <algorithm>
#include <cmath>

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbScrollBar, OrbGui::COrbWnd)

namespace {
// One wheel notch, as in the Windows mouse-wheel delta.
const int WHEEL_NOTCH = 120;
}

void COrbScrollBar::OnScroll() {}

// The buttons start as squares of the bar's width at both ends and a thumb
// of the same size; layouts give them their own rectangles (parts 2 to 4).
void COrbScrollBar::OnCreate() {
  COrbWnd::OnCreate();
  const bool bHor = IsHorizontal();
  const int nSide = bHor ? m_Prop.m_nHeight : m_Prop.m_nWidth;
  const int nLength = bHor ? m_Prop.m_nWidth : m_Prop.m_nHeight;
  // Where the down button starts; a bar shorter than its own width clamps this to 0, so both
  // arrows sit at the start.
  const int nEnd = std::max(0, nLength - nSide);
  m_Up.SetThumb(false, bHor);
  m_Down.SetThumb(false, bHor);
  m_Thumb.SetThumb(true, bHor);
  m_Up.Create("", 0, 0, 0, nSide, nSide, this);
  m_Down.Create("", 0, bHor ? nEnd : 0, bHor ? 0 : nEnd, nSide, nSide, this);
  // The self-drag style makes a drag report OnDragging instead of moving the thumb; the thumb
  // starts right after the up button.
  m_Thumb.Create("", WS_ORB_SELF_DRAG, bHor ? nSide : 0, bHor ? 0 : nSide, nSide, nSide, this);
  UpdateThumb(false);
}

void COrbScrollBar::Destroy() {
  m_Thumb.Destroy();
  m_Down.Destroy();
  m_Up.Destroy();
  COrbWnd::Destroy();
}

COrbWnd* COrbScrollBar::GetPart(int nKind) {
  switch (nKind) {
    case SCROLL_PART_UP: return &m_Up;
    case SCROLL_PART_DOWN: return &m_Down;
    case SCROLL_PART_THUMB: return &m_Thumb;
    default: return COrbWnd::GetPart(nKind);
  }
}

CImageSet* COrbScrollBar::GetImageSet(const ImageSetKey& key) {
  // Parts 2 to 4 forward to that button's own key of kind 1 with the same index; for example, {4,
  // 5} reaches the thumb's set 5.
  if (key.nKind >= SCROLL_PART_UP && key.nKind <= SCROLL_PART_THUMB)
    return GetPart(key.nKind)->GetImageSet({1, key.nIndex});
  return COrbWnd::GetImageSet(key);
}

void COrbScrollBar::SetTextColour(const ImageSetKey& key, uint32_t uArgb) {
  if (key.nKind >= SCROLL_PART_UP && key.nKind <= SCROLL_PART_THUMB)
    return GetPart(key.nKind)->SetTextColour({1, key.nIndex}, uArgb);
  COrbWnd::SetTextColour(key, uArgb);
}

void COrbScrollBar::SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) {
  if (key.nKind >= SCROLL_PART_UP && key.nKind <= SCROLL_PART_THUMB)
    return GetPart(key.nKind)->SetEdgeColour({1, key.nIndex}, uArgb);
  COrbWnd::SetEdgeColour(key, uArgb);
}

void COrbScrollBar::SetWndRect(const OrbRect& rc, bool bFlag) {
  COrbWnd::SetWndRect(rc, bFlag);
  const float fW = static_cast<float>(m_Prop.m_nWidth);
  const float fH = static_cast<float>(m_Prop.m_nHeight);
  // Only the normal and disabled pieces are stretched: each source rectangle takes the bar's width
  // and height from its own top-left, so a 16×200 bar samples 16×200 texels.
  for (CImageSet* pSet : {&m_Prop.m_ImageNormal, &m_Prop.m_ImageDisabled})
    for (CImagePiece& piece : pSet->m_vecPieces) {
      piece.m_rcSource.right = piece.m_rcSource.left + fW;
      piece.m_rcSource.bottom = piece.m_rcSource.top + fH;
    }
  UpdateThumb(false);
}

int COrbScrollBar::TrackStart() {
  return IsHorizontal() ? m_Up.GetProperty().m_nX + m_Up.GetProperty().m_nWidth
                        : m_Up.GetProperty().m_nY + m_Up.GetProperty().m_nHeight;
}

int COrbScrollBar::TrackEnd() {
  return IsHorizontal() ? m_Down.GetProperty().m_nX : m_Down.GetProperty().m_nY;
}

int COrbScrollBar::ThumbLength() {
  return IsHorizontal() ? m_Thumb.GetProperty().m_nWidth : m_Thumb.GetProperty().m_nHeight;
}

void COrbScrollBar::UpdateThumb(bool bNotify) {
  // Range and page are kept at least 1, and page no larger than range; the position then ends up
  // between 0 and range minus page.
  m_fRange = std::max(m_fRange, 1.f);
  m_fPage = std::max(std::min(m_fPage, m_fRange), 1.f);
  if (std::isnan(m_fPos)) m_fPos = 0.f;
  m_fPos = std::max(0.f, std::min(m_fPos, m_fRange - m_fPage));
  if (m_Thumb.IsCreated()) {
    // Example: range 100, page 20 and position 40 give t = 0.5; with a track from 16 to 184 and a
    // 16-pixel thumb, free is 152 and the thumb starts at 16 + 76 = 92.
    const float t = m_fRange > m_fPage ? m_fPos / (m_fRange - m_fPage) : 0.f;
    const int nStart = TrackStart();
    const int nFree = std::max(0, TrackEnd() - ThumbLength() - nStart);
    // Adding 0.5 rounds non-negative positions to the nearest pixel; the thumb offset is added
    // after rounding.
    const int nAt = static_cast<int>(static_cast<float>(nStart) + t * nFree + 0.5f) + m_nThumbOffset;
    CWndProperty& thumb = m_Thumb.GetProperty();
    if (IsHorizontal())
      m_Thumb.SetWndRect({nAt, thumb.m_nY, nAt + thumb.m_nWidth, thumb.m_nY + thumb.m_nHeight});
    else
      m_Thumb.SetWndRect({thumb.m_nX, nAt, thumb.m_nX + thumb.m_nWidth, nAt + thumb.m_nHeight});
  }
  if (bNotify) {
    // lParam carries the position truncated to an integer.
    NotifyParent(EV_SCROLL_CHANGED, IsHorizontal() ? 1 : 0, static_cast<intptr_t>(m_fPos));
    OnScroll();
  }
}

void COrbScrollBar::SetPos(float fPos, bool bNotify) {
  m_fPos = fPos;
  UpdateThumb(bNotify);
}

void COrbScrollBar::Step(float fDelta, uintptr_t uUse) {
  const float fBefore = m_fPos;
  m_fPos += fDelta;
  UpdateThumb(true);
  // lParam carries the position before the step; nothing is sent while the bar is not created.
  if (IsCreated()) NotifyParent(EV_SCROLL_USED, uUse, static_cast<intptr_t>(fBefore));
}

intptr_t COrbScrollBar::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                                 intptr_t lParam) {
  if (uEvent == EV_CLICK && pSender == &m_Up) {
    Step(-m_fStep, SCROLL_USED_UP);
    return 1;
  }
  if (uEvent == EV_CLICK && pSender == &m_Down) {
    Step(m_fStep, SCROLL_USED_DOWN);
    return 1;
  }
  if (uEvent == EV_THUMB_DRAGGED && pSender == &m_Thumb) {
    // The thumb follows the mouse along the free part of the track.
    const int nFree = std::max(1, TrackEnd() - ThumbLength() - TrackStart());
    // lParam is the thumb's wanted start from the drag event; subtracting the track start and the
    // offset gives the distance into the track.
    const float fDistance = static_cast<float>(lParam - TrackStart() - m_nThumbOffset);
    const float fBefore = m_fPos;
    // Example: range 100, page 20, free 152 and distance 76 give position 40; UpdateThumb then
    // clamps drags that go past either end.
    m_fPos = (m_fRange - m_fPage) * fDistance / static_cast<float>(nFree);
    UpdateThumb(true);
    if (IsCreated()) NotifyParent(EV_SCROLL_USED, SCROLL_USED_THUMB, static_cast<intptr_t>(fBefore));
    return 1;
  }
  // Answers 1 only when the sender is this bar's own thumb, and 0 for any other sender.
  if (uEvent == EV_DROP_QUERY) return pSender == &m_Thumb ? 1 : 0;
  return COrbWnd::OnNotify(pSender, uEvent, wParam, lParam);
}

bool COrbScrollBar::OnMouseWheel(unsigned, int nDelta, int, int) {
  // Each notch moves a tenth of the page, at least 1 unit, and a positive delta lowers the
  // position. Example: page 50 and delta 240 give 2 notches of 5, so the position drops by 10; a
  // delta under 120 moves nothing.
  const int nPerNotch = std::max(static_cast<int>(m_fPage) / 10, 1);
  const int nNotches = nDelta / WHEEL_NOTCH;
  SetPos(m_fPos - static_cast<float>(nNotches * nPerNotch), true);
  return true;
}

}  // namespace OrbGui
