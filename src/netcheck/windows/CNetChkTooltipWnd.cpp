/*
 * Runs a hover tip. The constructor builds it from its layout, finds the rich text, sets the font,
 * fills a frame of 12 x 12 pieces and leaves the tip hidden and empty. Text comes in through
 * ReceiveTipText or SetTipText, which fix the width and fit the text window's height to the text.
 * Each update moves the tip to its owner and sets its height from the text window's. The tip draws
 * its frame and shows only while it has text, and it hides once its owner is hidden.
 */
#include "netcheck/windows/CNetChkTooltipWnd.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/richtext/COrbRichWnd.h"
#include "netcheck/windows/CNetChkNineGrid.h"
#include "netcheck/windows/INetChkToolHost.h"

using OrbGui::COrbRichWnd;
using OrbGui::COrbWnd;
using OrbGui::OrbRect;

namespace {
// Text margins (style bits 4..11) and the alpha-mask hit test, added to the
// text window's style as a number.
constexpr uint32_t kTextStyleAddition = 0x20000FF0u;
}  // namespace

CNetChkTooltipWnd::CNetChkTooltipWnd(INetChkToolHost& host, COrbWnd& root, const char* szLayout)
    : m_Host(host) {
  CreateFromLayout(szLayout, &root);
  InitTip();
  if (m_pTextWnd) m_pTextWnd->SetText("");
  HideSilently();
  SetLayer(kLayer);
}

CNetChkTooltipWnd::~CNetChkTooltipWnd() = default;

void CNetChkTooltipWnd::InitTip() {
  m_pTextWnd = dynamic_cast<COrbRichWnd*>(FindChild("Item_RichWnd"));
  if (m_pTextWnd) m_pTextWnd->SetStyle(m_pTextWnd->GetStyle() + kTextStyleAddition);
  // InitTip forgets any owner, so a rebuilt tip no longer follows or hides with the old one.
  m_pOwner = nullptr;
  m_nOwnerFlag = 0;
  SetFont(kFontName, kFontSize);
  BuildFrame();
}

void CNetChkTooltipWnd::BuildFrame() {
  static const std::array<const char*, CNetChkNineGrid::kPieceCount> kKeys = {
      "PIC_STR_TIP_LT", "PIC_STR_TIP_T",  "PIC_STR_TIP_RT", "PIC_STR_TIP_L", "PIC_STR_TIP_M",
      "PIC_STR_TIP_R",  "PIC_STR_TIP_LB", "PIC_STR_TIP_B",  "PIC_STR_TIP_RB"};
  CNetChkNineGrid::SourceRects rcSources;
  rcSources.fill({0.f, 0.f, static_cast<float>(kPieceSize), static_cast<float>(kPieceSize)});
  if (OrbGui::CImageSet* pSet = GetImageSet({1, OrbGui::IMG_NORMAL}))
    CNetChkNineGrid::Fill(*pSet, m_Host, kKeys, rcSources);
}

// The two int parameters are unused, so a caller's values have no effect.
void CNetChkTooltipWnd::SetTipText(const char* szText, int, int) {
  const OrbRect rc = GetRect();
  SetWndRect({rc.left, rc.top, rc.left + kWidth, rc.bottom});
  m_strText = szText ? szText : "";
  if (!m_pTextWnd) return;
  m_pTextWnd->ShowWnd(true);
  m_pTextWnd->SetFont(kFontName, kFontSize);
  m_pTextWnd->SetText(m_strText.c_str());
  FitTextHeight();
}

// The text height leaves out the margins, which the extra pixels give back.
// A text that was laid out beside a scroll bar is measured again once the
// window is tall enough to go without it.
void CNetChkTooltipWnd::FitTextHeight() {
  const OrbRect rcText = m_pTextWnd->GetRect();
  for (int nTry = 0; nTry < 2; ++nTry) {
    // Example: a text 40 pixels high wants a 50 pixel window; if the window is already 50 high the
    // loop stops, otherwise it is resized and measured once more.
    const int nHeight = m_pTextWnd->GetTextHeight() + kTextRectExtra;
    if (nHeight == m_pTextWnd->GetHeight()) break;
    m_pTextWnd->SetWndRect({rcText.left, rcText.top, rcText.right, rcText.top + nHeight});
  }
}

void CNetChkTooltipWnd::SetTipTextDefault(const char* szText) { SetTipText(szText, 0, 0); }

void CNetChkTooltipWnd::ReceiveTipText(const char* szText, COrbWnd* pOwner) {
  SetTipTextDefault(szText);
  SetOwner(pOwner, 0);
}

bool CNetChkTooltipWnd::HasText() const {
  return m_pTextWnd && m_pTextWnd->GetText()[0] != '\0';
}

void CNetChkTooltipWnd::PlaceByOwner() {
  if (m_pOwner && GetManager()) GetManager()->PlaceTip(this, m_pOwner);
}

void CNetChkTooltipWnd::OnUpdate() {
  // The tip is moved only while its owner shows; a hidden owner's tip is hidden after rendering
  // instead.
  if (m_pOwner && m_pOwner->IsVisible()) PlaceByOwner();
  if (!m_pTextWnd) return;
  const OrbRect rc = GetRect();
  // Example: a text window 50 high makes the tip 58 high.
  SetWndRect({rc.left, rc.top, rc.right, rc.top + m_pTextWnd->GetHeight() + kFrameBelowText});
}

void CNetChkTooltipWnd::ShowWnd(bool bShow) {
  if (bShow) {
    if (HasText()) COrbWnd::ShowWnd(true);
    return;
  }
  if (m_pTextWnd) m_pTextWnd->SetText("");
  m_strText.clear();
  COrbWnd::ShowWnd(false);
}

void CNetChkTooltipWnd::OnPostRender() {
  if (m_pOwner && !m_pOwner->IsVisible()) ShowWnd(false);
}

void CNetChkTooltipWnd::OnRButtonDown(unsigned, int, int) {
  // Hiding a visible owner also takes the tip down, at the next OnPostRender.
  if (m_pOwner && m_pOwner->IsVisible())
    m_pOwner->ShowWnd(false);
  else
    ShowWnd(false);
}

int CNetChkTooltipWnd::GetScrollValue() { return m_pTextWnd ? m_pTextWnd->GetScrollValue() : 0; }

void CNetChkTooltipWnd::DrawImageSet(OrbGui::CImageSet& set, const OrbRect*) {
  if (!HasText()) return;
  CNetChkNineGrid::Draw(*this, set);
}

void CNetChkTooltipWnd::SetOwner(COrbWnd* pOwner, int nFlag) {
  m_pOwner = pOwner;
  m_nOwnerFlag = nFlag;
  PlaceByOwner();
}

void CNetChkTooltipWnd::ShowAt(int nLeft, int nTop, int nRight, int nBottom) {
  SetWndRect({nLeft, nTop, nRight, nBottom});
  ShowWnd(true);
}
