/*
 * Shows rich text markup in a window: the markup lives in a bounded buffer (m_Buffer),
 * COrbRichText lays it out for the window width less the margins, and the window is both its
 * metrics source (GetGlyphWidth) and its canvas (DrawText, FillRect). SetText, AppendText,
 * SetWndRect and OnCreate lay out at once, while drawing, clicks and the wheel first call
 * RelayoutIfStale, which compares the width, font size and colour of the last layout. m_fScrollY
 * is the shared scroll state: SetScrollOffset clamps it and copies it into the scroll bar, and the
 * bar's EV_SCROLL_CHANGED notifications copy its position back. Mouse points pass through
 * ToTextPoint into text coordinates for hit tests and selection.
 */
#include "KE_GUI/richtext/COrbRichWnd.h"

#include <algorithm>

#include "KE_GUI/core/CFontSlot.h"
#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "platform/window.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbRichWnd, COrbWnd)

namespace {

// Style bits of the text margins: horizontal 8 to 11, vertical 4 to 7.
constexpr uint32_t kHorizontalMarginBits = 0x00000F00u;
constexpr uint32_t kVerticalMarginBits = 0x000000F0u;

}  // namespace

// The window measures glyphs for its own text, so widths follow the window's font slot.
COrbRichWnd::COrbRichWnd() { m_RichText.SetMetrics(this); }

// The bar is created hidden and at least two bar widths tall; the closing Relayout calls
// UpdateScrollBar, which places it and shows it only when the text overflows.
void COrbRichWnd::OnCreate() {
  COrbWnd::OnCreate();
  m_fScrollY = 0.f;
  const CWndProperty& prop = GetProperty();
  m_ScrollBar.Create("", 0, std::max(0, prop.m_nWidth - kScrollBarWidth), 0, kScrollBarWidth,
                     std::max(prop.m_nHeight, 2 * kScrollBarWidth), this);
  m_ScrollBar.SetName("scrollbar");
  StyleScrollBar();
  m_ScrollBar.HideSilently();
  Relayout();
}

namespace {

// Every look a scroll bar button has.
constexpr int kButtonSets[] = {IMG_NORMAL, IMG_DISABLED, IMG_HOVER, IMG_PRESSED};

// Replaces whatever pieces the set had with one piece of the given size in a single colour; a
// missing set is skipped.
void SetPlainSet(CImageSet* pSet, int nWidth, int nHeight, uint32_t uColour) {
  if (!pSet) return;
  pSet->Clear();
  pSet->SetPiece(0, "", OrbRectF{0.f, 0.f, static_cast<float>(nWidth), static_cast<float>(nHeight)},
                 0, 0, uColour, 0);
}

}  // namespace

// The pieces take the sizes the bar and thumb have now, so a later resize does not rescale them
// here.
void COrbRichWnd::StyleScrollBar() {
  const CWndProperty& bar = m_ScrollBar.GetProperty();
  SetPlainSet(m_ScrollBar.GetImageSet({1, IMG_NORMAL}), bar.m_nWidth, bar.m_nHeight,
              kScrollTrackColour);
  SetPlainSet(m_ScrollBar.GetImageSet({1, IMG_DISABLED}), bar.m_nWidth, bar.m_nHeight,
              kScrollTrackColour);
  // The arrows are part of the track; the thumb is the one thing that shows.
  for (COrbScrollBarButton* pButton : {m_ScrollBar.GetUpButton(), m_ScrollBar.GetDownButton()})
    for (int nIndex : kButtonSets)
      if (CImageSet* pSet = pButton->GetImageSet({1, nIndex})) pSet->Clear();
  COrbScrollBarButton* pThumb = m_ScrollBar.GetThumb();
  const CWndProperty& thumb = pThumb->GetProperty();
  for (int nIndex : kButtonSets)
    SetPlainSet(pThumb->GetImageSet({1, nIndex}), thumb.m_nWidth, thumb.m_nHeight,
                kScrollThumbColour);
}

// Any set bit in the field turns on the fixed kMarginPixels margin; the field's value is not a
// width, so 0x100 and 0xF00 both give 5 pixels.
int COrbRichWnd::MarginX() const { return (GetStyle() & kHorizontalMarginBits) ? kMarginPixels : 0; }
int COrbRichWnd::MarginY() const { return (GetStyle() & kVerticalMarginBits) ? kMarginPixels : 0; }

// Example: a window 200 wide with 5-pixel margins has room 190; a text 90 wide starts 50 in. A
// text wider than the room gives 0.
int COrbRichWnd::CentringOffset() const {
  if (!m_bCentred) return 0;
  const int nRoom = GetProperty().m_nWidth - 2 * MarginX();
  return std::max(0, (nRoom - m_RichText.GetTextWidth()) / 2);
}

// The size in use wins over the declared size; a value of zero or less falls back to 12.
int COrbRichWnd::FontSize() const {
  const CWndProperty& prop = GetProperty();
  const int nSize = prop.m_nFontSizeUsed ? prop.m_nFontSizeUsed : prop.m_nFontSize;
  return nSize > 0 ? nSize : 12;
}

// ---- text -------------------------------------------------------------------

const char* COrbRichWnd::GetText() { return m_Buffer.Get().c_str(); }

// A null text is stored as empty, and new text always starts scrolled to the top.
void COrbRichWnd::SetText(const char* szText) {
  m_Buffer.Set(szText ? szText : "");
  m_fScrollY = 0.f;
  Relayout();
}

// Unlike SetText, the scroll position is kept; in append mode the text height is passed and
// SetScrollOffset clamps it to the last page.
void COrbRichWnd::AppendText(const char* szText) {
  m_Buffer.Append(szText ? szText : "");
  Relayout();
  // The newest text comes into view.
  if (m_bAppendMode) SetScrollOffset(static_cast<float>(GetTextHeight()));
}

void COrbRichWnd::Hook127() {}
void COrbRichWnd::Hook128() {}

// Lays out at full width first; only a text taller than the area is laid out again narrower by the
// bar width, e.g. 190 becomes 182 with an 8-pixel bar. Balanced lines apply only when no bar is
// needed. The recorded width, font and colour let RelayoutIfStale skip needless layouts.
void COrbRichWnd::Relayout() {
  const CWndProperty& prop = GetProperty();
  const int nWidth = std::max(0, prop.m_nWidth - 2 * MarginX());
  m_RichText.SetFontSize(FontSize());
  m_RichText.SetDefaultColour(prop.m_uTextColour[0]);
  m_RichText.SetWidth(nWidth);
  m_RichText.SetText(m_Buffer.Get());
  // A text taller than the window makes room for the scroll bar.
  const int nBarWidth = m_ScrollBar.IsCreated() ? m_ScrollBar.GetProperty().m_nWidth : kScrollBarWidth;
  if (m_RichText.GetTextHeight() > prop.m_nHeight - 2 * MarginY() && nWidth > nBarWidth) {
    m_RichText.SetWidth(nWidth - nBarWidth);
    m_RichText.Relayout();
  } else if (m_bBalancedLines) {
    BalanceLines(nWidth);
  }
  m_nLaidWidth = prop.m_nWidth;
  m_nLaidFontSize = FontSize();
  m_uLaidColour = prop.m_uTextColour[0];
  UpdateScrollBar();
}

// Closing punctuation hangs at the end of its line instead of starting the
// next, so the lines are laid out a character narrower than the area to keep
// it inside. The number of lines only grows as the width shrinks, so the
// least width that keeps it is found by halving the range.
void COrbRichWnd::BalanceLines(int nAreaWidth) {
  // One character's room, at most half the area: with area 190 and font 12 the first layout is 178
  // wide.
  const int nRoom = std::min(FontSize(), nAreaWidth / 2);
  m_RichText.SetHangingPunctuation(true);
  m_RichText.SetWidth(nAreaWidth - nRoom);
  m_RichText.Relayout();
  const size_t uLines = m_RichText.GetLayout().GetLines().size();
  // Empty or one-line text keeps this narrower layout; there is nothing to balance.
  if (uLines < 2) return;
  // nHigh always gives at most uLines lines, since it starts at the width that produced them; each
  // step halves the range until nLow meets it.
  int nLow = 1;
  int nHigh = m_RichText.GetWidth();
  while (nLow < nHigh) {
    const int nMiddle = nLow + (nHigh - nLow) / 2;
    m_RichText.SetWidth(nMiddle);
    m_RichText.Relayout();
    if (m_RichText.GetLayout().GetLines().size() <= uLines)
      nHigh = nMiddle;
    else
      nLow = nMiddle + 1;
  }
  // The loop's last layout may be a width that failed, so the found width is laid out once more.
  m_RichText.SetWidth(nHigh);
  m_RichText.Relayout();
}

void COrbRichWnd::UpdateScrollBar() {
  // Before OnCreate there is no bar, so only the offset is clamped.
  if (!m_ScrollBar.IsCreated()) {
    SetScrollOffset(m_fScrollY);
    return;
  }
  const OrbRect rc = GetRect();
  const int nBarWidth = m_ScrollBar.GetProperty().m_nWidth;
  // The bar sits inside the right and vertical margins and is kept at least one pixel tall.
  const OrbRect rcBar{rc.right - MarginX() - nBarWidth, rc.top + MarginY(), rc.right - MarginX(),
                      std::max(rc.top + MarginY() + 1, rc.bottom - MarginY())};
  // Arrows are only moved when the bar's rectangle changes, keeping their own sizes.
  if (!(m_ScrollBar.GetRect() == rcBar)) {
    m_ScrollBar.SetWndRect(rcBar);
    // The arrows keep their sizes at both ends of the bar.
    COrbScrollBarButton* pUp = m_ScrollBar.GetUpButton();
    COrbScrollBarButton* pDown = m_ScrollBar.GetDownButton();
    const CWndProperty& up = pUp->GetProperty();
    const CWndProperty& down = pDown->GetProperty();
    pUp->SetWndRect({rcBar.left, rcBar.top, rcBar.left + up.m_nWidth, rcBar.top + up.m_nHeight});
    pDown->SetWndRect({rcBar.left, rcBar.bottom - down.m_nHeight, rcBar.left + down.m_nWidth,
                       rcBar.bottom});
  }
  const int nPage = GetProperty().m_nHeight - 2 * MarginY();
  // Range, page and step are kept at least 1 even for empty text or a tiny window.
  m_ScrollBar.SetRange(static_cast<float>(std::max(m_RichText.GetTextHeight(), 1)));
  m_ScrollBar.SetPage(static_cast<float>(std::max(nPage, 1)));
  // An arrow moves the text by one row.
  m_ScrollBar.SetStep(static_cast<float>(std::max(m_RichText.GetLayout().GetRowHeight(), 1)));
  const bool bShow = m_RichText.GetTextHeight() > nPage;
  // Visibility is only touched when it changes; hiding goes through HideSilently.
  if (bShow != m_ScrollBar.GetProperty().m_bVisible) {
    if (bShow)
      m_ScrollBar.ShowWnd(true);
    else
      m_ScrollBar.HideSilently();
  }
  // Re-clamps the offset, since a shorter text may leave it past the new end.
  SetScrollOffset(m_fScrollY);
}

// The -1 starting values make the first call lay out.
void COrbRichWnd::RelayoutIfStale() {
  const CWndProperty& prop = GetProperty();
  if (m_nLaidWidth != prop.m_nWidth || m_nLaidFontSize != FontSize() ||
      m_uLaidColour != prop.m_uTextColour[0])
    Relayout();
}

int COrbRichWnd::GetTextHeight() {
  RelayoutIfStale();
  return m_RichText.GetTextHeight();
}

bool COrbRichWnd::HasScrollBar() {
  return GetTextHeight() > GetProperty().m_nHeight - 2 * MarginY();
}

// Example: text 300 high, page 190, max offset 110; a request of 500 gives 110, one of -20 gives
// 0.
void COrbRichWnd::SetScrollOffset(float fOffset) {
  const int nPage = GetProperty().m_nHeight - 2 * MarginY();
  const float fMax = static_cast<float>(std::max(0, m_RichText.GetTextHeight() - nPage));
  m_fScrollY = std::clamp(fOffset, 0.f, fMax);
  if (m_ScrollBar.IsCreated() && m_ScrollBar.GetPos() != m_fScrollY)
    m_ScrollBar.SetPos(m_fScrollY, false);
}

// Every new rectangle relays the text, since width and height decide wrapping and the bar.
void COrbRichWnd::SetWndRect(const OrbRect& rc, bool bFlag) {
  COrbWnd::SetWndRect(rc, bFlag);
  Relayout();
}

// ---- drawing ------------------------------------------------------------------

void COrbRichWnd::RenderText() {
  RelayoutIfStale();
  const OrbRect rc = GetRect();
  OrbRect rcText{rc.left + MarginX(), rc.top + MarginY(), rc.right - MarginX(), rc.bottom - MarginY()};
  // With clip-to-parent the text area is also cut to the parent's rectangle.
  if (GetStyle() & WS_ORB_CLIP_TO_PARENT && GetParent()) rcText = rcText.Intersect(GetParent()->GetRect());
  // The scroll bar is a child and draws itself after the text.
  if (m_ScrollBar.IsCreated() && m_ScrollBar.GetProperty().m_bVisible)
    rcText.right = std::min(rcText.right, m_ScrollBar.GetProperty().m_nX);
  DrawRichText(rcText);
}

void COrbRichWnd::DrawRichText(const OrbRect& rcClip) {
  // FillRect reads this clip, so canvas calls are only valid during a draw.
  m_rcDrawClip = rcClip;
  // Rows nTop to nTop plus the clip height are drawn, shifted up by nTop: at scroll 40 with a
  // 5-pixel margin, row 40 lands 5 pixels below the window top.
  const int nTop = static_cast<int>(m_fScrollY);
  m_RichText.Draw(*this, MarginX() + CentringOffset(), MarginY() - nTop, nTop, nTop + rcClip.Height());
}

void COrbRichWnd::DrawText(const std::string& strGbk, int x, int y, uint32_t uColour, uint32_t) {
  const CWndProperty& prop = GetProperty();
  // The colour's alpha is scaled by the window alpha: 0x80FF0000 at alpha 0.5 draws as 0x40FF0000.
  // The style flags are not used.
  const uint32_t uAlpha = static_cast<uint32_t>(((uColour >> 24) & 0xFF) * std::clamp(prop.m_fAlpha, 0.f, 1.f));
  COrbWnd::DrawText(strGbk.c_str(), x, y, (uColour & 0x00FFFFFFu) | (uAlpha << 24),
                    prop.m_uEdgeColour[0], &m_rcDrawClip);
}

void COrbRichWnd::DrawIcon(int, int, int, int, int) {
  // The tool fills no icon table: icons have no picture and are not drawn.
}

void COrbRichWnd::FillRect(int x, int y, int nWidth, int nHeight, uint32_t uColour) {
  const CWndProperty& prop = GetProperty();
  // Coordinates are relative to the window, so its position is added before clipping.
  const OrbRect rcFill{prop.m_nX + x, prop.m_nY + y, prop.m_nX + x + nWidth, prop.m_nY + y + nHeight};
  const OrbRect rcDraw = rcFill.Intersect(m_rcDrawClip);
  if (rcDraw.IsEmpty()) return;
  COrbDraw::DrawQuad(rcDraw, nullptr, OrbRectF(), uColour, 4);
}

// Part numbers 2 to 5 name the bar and its pieces; others return null so callers fall back to the
// base window.
COrbWnd* COrbRichWnd::ScrollPartOf(int nKind) {
  switch (nKind) {
    case RICH_PART_SCROLL_BAR: return &m_ScrollBar;
    case RICH_PART_SCROLL_UP: return m_ScrollBar.GetUpButton();
    case RICH_PART_SCROLL_DOWN: return m_ScrollBar.GetDownButton();
    case RICH_PART_SCROLL_THUMB: return m_ScrollBar.GetThumb();
    default: return nullptr;
  }
}

COrbWnd* COrbRichWnd::GetPart(int nKind) {
  if (COrbWnd* pPart = ScrollPartOf(nKind)) return pPart;
  return COrbWnd::GetPart(nKind);
}

// Keys {1, 16} and {1, 17} reach the track's and thumb's normal sets; a scroll part's keys are
// forwarded with kind 1 and the same index.
CImageSet* COrbRichWnd::GetImageSet(const ImageSetKey& key) {
  if (key.nKind == 1 && key.nIndex == IMG_RICH_SCROLL_TRACK)
    return m_ScrollBar.GetImageSet({1, IMG_NORMAL});
  if (key.nKind == 1 && key.nIndex == IMG_RICH_SCROLL_THUMB)
    return m_ScrollBar.GetThumb()->GetImageSet({1, IMG_NORMAL});
  if (COrbWnd* pPart = ScrollPartOf(key.nKind)) return pPart->GetImageSet({1, key.nIndex});
  return COrbWnd::GetImageSet(key);
}

void COrbRichWnd::SetTextColour(const ImageSetKey& key, uint32_t uArgb) {
  if (COrbWnd* pPart = ScrollPartOf(key.nKind)) return pPart->SetTextColour({1, key.nIndex}, uArgb);
  COrbWnd::SetTextColour(key, uArgb);
}

void COrbRichWnd::SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) {
  if (COrbWnd* pPart = ScrollPartOf(key.nKind)) return pPart->SetEdgeColour({1, key.nIndex}, uArgb);
  COrbWnd::SetEdgeColour(key, uArgb);
}

// The bar reports every change of its position; the text follows it.
intptr_t COrbRichWnd::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                               intptr_t lParam) {
  // Every notification from the bar is consumed; only a position change moves the text.
  if (pSender == &m_ScrollBar) {
    if (uEvent == EV_SCROLL_CHANGED) SetScrollOffset(m_ScrollBar.GetPos());
    return 0;
  }
  return COrbWnd::OnNotify(pSender, uEvent, wParam, lParam);
}

// ---- metrics ------------------------------------------------------------------

int COrbRichWnd::GetGlyphWidth(const char* pChar, int nBytes) {
  const CFontSlot* pSlot = GetProperty().m_pFont;
  // Without a font slot the cache is asked with a null face.
  return m_GlyphWidths.Get(pSlot ? pSlot->pFace : nullptr, pChar, nBytes);
}

// Icons report no size, so layout gives them no space.
bool COrbRichWnd::GetIconSize(int, int&, int&) { return false; }

// ---- mouse --------------------------------------------------------------------

OrbPoint COrbRichWnd::ToTextPoint(int x, int y) const {
  // The press moves up and left by the margin, then the scroll offset counts.
  return OrbPoint{x - MarginX() - CentringOffset(), y - MarginY() + static_cast<int>(m_fScrollY)};
}

// wParam points at m_LastHit, which the next click overwrites. lParam packs the text point: x 30,
// y 70 gives 0x0046001E; each coordinate is cut to 16 bits.
void COrbRichWnd::OnClick(int x, int y, uint32_t uEvent) {
  RelayoutIfStale();
  const OrbPoint pt = ToTextPoint(x, y);
  const CAtom* pAtom = m_RichText.HitTest(pt.x, pt.y);
  if (!pAtom || !pAtom->GetLink()) return;
  m_LastHit = pAtom->GetLink()->hit;
  m_ptLastClick = pt;
  NotifyParent(uEvent, reinterpret_cast<uintptr_t>(&m_LastHit),
               static_cast<intptr_t>((static_cast<uint32_t>(pt.y & 0xFFFF) << 16) |
                                     static_cast<uint32_t>(pt.x & 0xFFFF)));
}

void COrbRichWnd::OnLButtonDown(unsigned uFlags, int x, int y) {
  if (m_bSelectable) {
    const OrbPoint pt = ToTextPoint(x, y);
    // Shift counts when either the message flags or the manager's key state report it.
    const bool bShift = (uFlags & platform::Mk::kShift) ||
                        (GetManager() && GetManager()->IsKeyDown(platform::Vk::kShift));
    if (bShift)
      m_RichText.ExtendSelection(pt.x, pt.y);
    else
      m_RichText.StartSelection(pt.x, pt.y);
    m_bSelecting = true;
  }
  // Link clicks are still reported during a selection press.
  OnClick(x, y, EV_RICH_LCLICK);
}

void COrbRichWnd::OnMouseMove(unsigned uFlags, int x, int y) {
  if (!m_bSelectable || !m_bSelecting) return;
  // A move without the left button held ends the drag, even if the release was missed.
  if (!(uFlags & platform::Mk::kLButton)) {
    m_bSelecting = false;
    return;
  }
  const OrbPoint pt = ToTextPoint(x, y);
  m_RichText.ExtendSelection(pt.x, pt.y);
}

void COrbRichWnd::OnRButtonDown(unsigned, int x, int y) { OnClick(x, y, EV_RICH_RCLICK); }

bool COrbRichWnd::OnMouseWheel(unsigned, int nDelta, int, int) {
  // Without an overflowing text the wheel is left unhandled.
  if (!HasScrollBar()) return false;
  RelayoutIfStale();
  // The scroll bar moves a tenth of the page per notch and reports back.
  return m_ScrollBar.OnMouseWheel(0, nDelta, 0, 0);
}

}  // namespace OrbGui
