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
constexpr int kWheelNotch = 120;

}  // namespace

COrbRichWnd::COrbRichWnd() { m_RichText.SetMetrics(this); }

void COrbRichWnd::OnCreate() {
  COrbWnd::OnCreate();
  m_fScrollY = 0.f;
  Relayout();
}

int COrbRichWnd::MarginX() const { return (GetStyle() & kHorizontalMarginBits) ? kMarginPixels : 0; }
int COrbRichWnd::MarginY() const { return (GetStyle() & kVerticalMarginBits) ? kMarginPixels : 0; }

int COrbRichWnd::FontSize() const {
  const CWndProperty& prop = GetProperty();
  const int nSize = prop.m_nFontSizeUsed ? prop.m_nFontSizeUsed : prop.m_nFontSize;
  return nSize > 0 ? nSize : 12;
}

// ---- text -------------------------------------------------------------------

const char* COrbRichWnd::GetText() { return m_Buffer.Get().c_str(); }

void COrbRichWnd::SetText(const char* szText) {
  m_Buffer.Set(szText ? szText : "");
  m_fScrollY = 0.f;
  Relayout();
}

void COrbRichWnd::AppendText(const char* szText) {
  m_Buffer.Append(szText ? szText : "");
  Relayout();
  // The newest text comes into view.
  if (m_bAppendMode) SetScrollOffset(static_cast<float>(GetTextHeight()));
}

void COrbRichWnd::Hook127() {}
void COrbRichWnd::Hook128() {}

void COrbRichWnd::Relayout() {
  const CWndProperty& prop = GetProperty();
  const int nWidth = std::max(0, prop.m_nWidth - 2 * MarginX());
  m_RichText.SetFontSize(FontSize());
  m_RichText.SetDefaultColour(prop.m_uTextColour[0]);
  m_RichText.SetWidth(nWidth);
  m_RichText.SetText(m_Buffer.Get());
  // A text taller than the window makes room for the scroll bar.
  if (m_RichText.GetTextHeight() > prop.m_nHeight - 2 * MarginY() && nWidth > kScrollBarWidth) {
    m_RichText.SetWidth(nWidth - kScrollBarWidth);
    m_RichText.Relayout();
  }
  m_nLaidWidth = prop.m_nWidth;
  m_nLaidFontSize = FontSize();
  m_uLaidColour = prop.m_uTextColour[0];
  SetScrollOffset(m_fScrollY);
}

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

void COrbRichWnd::SetScrollOffset(float fOffset) {
  const int nPage = GetProperty().m_nHeight - 2 * MarginY();
  const float fMax = static_cast<float>(std::max(0, m_RichText.GetTextHeight() - nPage));
  m_fScrollY = std::clamp(fOffset, 0.f, fMax);
}

void COrbRichWnd::SetWndRect(const OrbRect& rc, bool bFlag) {
  COrbWnd::SetWndRect(rc, bFlag);
  Relayout();
}

// ---- drawing ------------------------------------------------------------------

void COrbRichWnd::RenderText() {
  RelayoutIfStale();
  const OrbRect rc = GetRect();
  OrbRect rcText{rc.left + MarginX(), rc.top + MarginY(), rc.right - MarginX(), rc.bottom - MarginY()};
  if (GetStyle() & WS_ORB_CLIP_TO_PARENT && GetParent()) rcText = rcText.Intersect(GetParent()->GetRect());
  DrawRichText(rcText);
  if (HasScrollBar()) DrawScrollBar(rcText);
}

void COrbRichWnd::DrawRichText(const OrbRect& rcClip) {
  m_rcDrawClip = rcClip;
  const int nTop = static_cast<int>(m_fScrollY);
  m_RichText.Draw(*this, MarginX(), MarginY() - nTop, nTop, nTop + rcClip.Height());
}

void COrbRichWnd::DrawText(const std::string& strGbk, int x, int y, uint32_t uColour, uint32_t) {
  const CWndProperty& prop = GetProperty();
  const uint32_t uAlpha = static_cast<uint32_t>(((uColour >> 24) & 0xFF) * std::clamp(prop.m_fAlpha, 0.f, 1.f));
  COrbWnd::DrawText(strGbk.c_str(), x, y, (uColour & 0x00FFFFFFu) | (uAlpha << 24),
                    prop.m_uEdgeColour[0], &m_rcDrawClip);
}

void COrbRichWnd::DrawIcon(int, int, int, int, int) {
  // The tool fills no icon table: icons have no picture and are not drawn.
}

void COrbRichWnd::FillRect(int x, int y, int nWidth, int nHeight, uint32_t uColour) {
  const CWndProperty& prop = GetProperty();
  const OrbRect rcFill{prop.m_nX + x, prop.m_nY + y, prop.m_nX + x + nWidth, prop.m_nY + y + nHeight};
  const OrbRect rcDraw = rcFill.Intersect(m_rcDrawClip);
  if (rcDraw.IsEmpty()) return;
  COrbDraw::DrawQuad(rcDraw, nullptr, OrbRectF(), uColour, 4);
}

void COrbRichWnd::DrawScrollBar(const OrbRect& rcText) {
  const int nPage = rcText.Height();
  const int nRange = std::max(m_RichText.GetTextHeight(), 1);
  const OrbRect rcTrack{rcText.right - kScrollBarWidth, rcText.top, rcText.right, rcText.bottom};
  const int nThumb = std::max(kScrollBarWidth, nPage * nPage / nRange);
  const int nTravel = std::max(0, nPage - nThumb);
  const int nMaxScroll = std::max(1, nRange - nPage);
  const int nThumbTop = rcTrack.top + static_cast<int>(nTravel * m_fScrollY / nMaxScroll + 0.5f);
  const OrbRect rcThumb{rcTrack.left + 1, nThumbTop, rcTrack.right - 1, nThumbTop + nThumb};
  // Pictures of the layout when given, plain fills otherwise.
  if (!m_ScrollTrack.IsEmpty())
    DrawImageSet(m_ScrollTrack, &rcTrack);
  else
    COrbDraw::DrawQuad(rcTrack, nullptr, OrbRectF(), kScrollTrackColour, 4);
  if (!m_ScrollThumb.IsEmpty())
    DrawImageSet(m_ScrollThumb, &rcThumb);
  else
    COrbDraw::DrawQuad(rcThumb, nullptr, OrbRectF(), kScrollThumbColour, 4);
}

CImageSet* COrbRichWnd::GetImageSet(const ImageSetKey& key) {
  if (key.nKind == 1 && key.nIndex == IMG_RICH_SCROLL_TRACK) return &m_ScrollTrack;
  if (key.nKind == 1 && key.nIndex == IMG_RICH_SCROLL_THUMB) return &m_ScrollThumb;
  return COrbWnd::GetImageSet(key);
}

// ---- metrics ------------------------------------------------------------------

int COrbRichWnd::GetGlyphWidth(const char* pChar, int nBytes) {
  const CFontSlot* pSlot = GetProperty().m_pFont;
  return m_GlyphWidths.Get(pSlot ? pSlot->pFace : nullptr, pChar, nBytes);
}

bool COrbRichWnd::GetIconSize(int, int&, int&) { return false; }

// ---- mouse --------------------------------------------------------------------

OrbPoint COrbRichWnd::ToTextPoint(int x, int y) const {
  // The press moves up and left by the margin, then the scroll offset counts.
  return OrbPoint{x - MarginX(), y - MarginY() + static_cast<int>(m_fScrollY)};
}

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
    const bool bShift = (uFlags & platform::MK_SHIFT) ||
                        (GetManager() && GetManager()->IsKeyDown(platform::VK_SHIFT));
    if (bShift)
      m_RichText.ExtendSelection(pt.x, pt.y);
    else
      m_RichText.StartSelection(pt.x, pt.y);
    m_bSelecting = true;
  }
  OnClick(x, y, EV_RICH_LCLICK);
}

void COrbRichWnd::OnMouseMove(unsigned uFlags, int x, int y) {
  if (!m_bSelectable || !m_bSelecting) return;
  if (!(uFlags & platform::MK_LBUTTON)) {
    m_bSelecting = false;
    return;
  }
  const OrbPoint pt = ToTextPoint(x, y);
  m_RichText.ExtendSelection(pt.x, pt.y);
}

void COrbRichWnd::OnRButtonDown(unsigned, int x, int y) { OnClick(x, y, EV_RICH_RCLICK); }

bool COrbRichWnd::OnMouseWheel(unsigned, int nDelta, int, int) {
  if (!HasScrollBar()) return false;
  // As the scroll bar does: a tenth of the page per notch, at least a pixel.
  const int nPage = GetProperty().m_nHeight - 2 * MarginY();
  const float fStep = static_cast<float>(std::max(nPage / 10, 1));
  SetScrollOffset(m_fScrollY - fStep * static_cast<float>(nDelta) / kWheelNotch);
  return true;
}

}  // namespace OrbGui
