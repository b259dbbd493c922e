/*
 * Wraps COrbEditCore in a window. Window messages, focus changes and resizes go to the core. The
 * core calls back through the IEditHost methods here for queued trail bytes, notifications, the
 * clipboard, key state, the input method, glyph widths and the time. Setters change the core and
 * then call Layout or UpdateTextArea so that lines and scroll stay current. Drawing maps selection
 * offsets from the real text to the shown text; clicks map a point to a shown offset and then back
 * to a real one.
 */
#include "KE_GUI/edit/COrbEdit.h"

#include <algorithm>

#include "KE_GUI/core/CFontSlot.h"
#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/IGUIHandler.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbEdit, COrbWnd)

namespace {

// The byte length of the character at i. A lead byte that ends the string counts as one byte so
// that reads stay in bounds.
size_t CharLength(const std::string& strText, size_t i) {
  return CEditText::IsLeadByte(static_cast<unsigned char>(strText[i])) && i + 1 < strText.size() ? 2 : 1;
}

}  // namespace

COrbEdit::COrbEdit() = default;

// ---- set-up -------------------------------------------------------------------

void COrbEdit::OnCreate() {
  COrbWnd::OnCreate();
  SetAcceptInput(true);
  SetCursor(platform::SysCursor::kIBeam);
  m_Core.SetStyle(GetStyle());
  // The style reaches the core before the text, so the first layout already uses it.
  // UpdateTextArea then lays out again with the window's size.
  m_Core.SetText(GetProperty().m_strText);
  UpdateTextArea();
}

void COrbEdit::SetStyle(uint32_t uStyle) {
  COrbWnd::SetStyle(uStyle);
  m_Core.SetStyle(uStyle);
  UpdateTextArea();
}

// Bits 8 to 11 hold the margin in units of 2 pixels: style 0x300 gives 6 pixels on each side.
int COrbEdit::MarginX() const { return static_cast<int>((GetStyle() & ES_ORB_HMARGIN_MASK) >> 8) * 2; }
int COrbEdit::MarginY() const { return static_cast<int>((GetStyle() & ES_ORB_VMARGIN_MASK) >> 4) * 2; }

int COrbEdit::FontSize() const {
  const CWndProperty& prop = GetProperty();
  // The used font size wins over the configured one; a size of 0 or less falls back to 12.
  const int nSize = prop.m_nFontSizeUsed ? prop.m_nFontSizeUsed : prop.m_nFontSize;
  return nSize > 0 ? nSize : 12;
}

void COrbEdit::UpdateTextArea() {
  const CWndProperty& prop = GetProperty();
  // The core gets the inner size and a line height of font size plus kLineLeading, for example 16
  // for a 12-pixel font.
  m_Core.SetTextArea(prop.m_nWidth - 2 * MarginX(), prop.m_nHeight - 2 * MarginY(),
                     FontSize() + kLineLeading);
}

void COrbEdit::SetWndRect(const OrbRect& rc, bool bFlag) {
  COrbWnd::SetWndRect(rc, bFlag);
  UpdateTextArea();
}

void COrbEdit::Hook127() {}
void COrbEdit::SetTextArea(const OrbRect& rc) { SetWndRect(rc); }
void COrbEdit::SetMaxLength(int nMax) { m_Core.SetMaxLength(nMax > 0 ? static_cast<size_t>(nMax) : 0); }
int COrbEdit::GetMaxLength() { return static_cast<int>(m_Core.GetMaxLength()); }

void COrbEdit::SetSel(int nStart, int nEnd) {
  m_Core.Text().SetSel(nStart, nEnd);
  m_Core.Layout();
}

void COrbEdit::NormalizeSel() {
  m_Core.Text().NormalizeSel();
  m_Core.Layout();
}

void COrbEdit::SetReadOnly(bool bReadOnly) {
  m_Core.SetReadOnly(bReadOnly, GetProperty().m_bActive != 0);
  // The core owns the read-only bit. The window's style is copied from the core through the base
  // class, so the two agree.
  COrbWnd::SetStyle(m_Core.GetStyle());
}

int COrbEdit::GetLineCount(int& nLongest) { return m_Core.GetLineCount(nLongest); }

void COrbEdit::OnShow(bool bShow) {
  COrbWnd::OnShow(bShow);
  m_Core.Layout();
}

// ---- text -----------------------------------------------------------------------

const char* COrbEdit::GetText() { return m_Core.GetText().c_str(); }

void COrbEdit::SetText(const char* szText) {
  COrbWnd::SetText(szText);
  m_Core.SetText(szText ? szText : "");
}

void COrbEdit::ReplaceSel(const char* szText) { m_Core.ReplaceSel(szText ? szText : ""); }

// ---- input ----------------------------------------------------------------------

void COrbEdit::OnChar(signed char ch, intptr_t lParam) {
  m_Core.OnChar(static_cast<unsigned char>(ch), lParam);
}

void COrbEdit::OnKeyDown(unsigned uVk, intptr_t lParam) { m_Core.OnKeyDown(uVk, lParam); }

bool COrbEdit::HasFocus() const { return GetManager() && GetManager()->GetFocus() == this; }

void COrbEdit::SetFocus() {
  // The core is told only when the focus actually moved here, so focusing an already focused edit
  // sends no second focus notice and no second input method switch.
  const bool bHad = HasFocus();
  COrbWnd::SetFocus();
  if (!bHad && HasFocus()) m_Core.OnFocusChanged(true);
}

void COrbEdit::KillFocus() {
  COrbWnd::KillFocus();
  // Unlike SetFocus, this tells the core every time, so the input method is switched off even when
  // this edit did not hold the focus.
  m_Core.OnFocusChanged(false);
}

void COrbEdit::OnLButtonDown(unsigned uFlags, int x, int y) {
  SetFocus();
  // Shift comes from the mouse flags or from the current key state; with Shift the anchor stays
  // and the click extends the selection.
  const bool bShift = (uFlags & platform::Mk::kShift) || IsKeyDown(platform::Vk::kShift);
  m_Core.Text().MoveCaret(OffsetAt(x, y), bShift);
  m_Core.Layout();
}

size_t COrbEdit::OffsetAt(int x, int y) {
  const auto& lines = m_Core.GetLines();
  if (lines.empty()) return 0;
  const int nLineHeight = FontSize() + kLineLeading;
  // Rows are counted in line heights from the top margin, then offset by the first visible line. A
  // point below the last line picks the last line.
  const int nRow = std::max(0, (y - MarginY()) / std::max(nLineHeight, 1));
  const size_t uLine = std::min(lines.size() - 1, m_Core.GetFirstVisibleLine() + nRow);
  const SEditLine& line = lines[uLine];
  const std::string& strShown = m_Core.GetText();
  const int nTarget = x - MarginX() + m_Core.GetScrollX();
  int nPen = 0;
  size_t uShown = line.uStart;
  while (uShown < line.uEnd) {
    const size_t uLength = CharLength(strShown, uShown);
    const int nWidth = MeasureChar(strShown.data() + uShown, static_cast<int>(uLength));
    // Walks along the line until the point lies before a character's midpoint. With widths of 10,
    // a target x of 14 stops at the second character (x 10), while 16 goes past it.
    if (nPen + nWidth / 2 >= nTarget) break;
    nPen += nWidth;
    uShown += uLength;
  }
  // Back from the shown text to the real one: a mask shows one character for
  // each real one; another stand-in text has no place in the real text.
  if (!m_Core.HasDisplayText()) return uShown;
  // A display text without a mask has no mapping back to the real text, so a click leaves the
  // caret where it is.
  if (!m_Core.GetMaskChar()) return m_Core.Text().GetCaret();
  const std::string& strReal = m_Core.GetRealText();
  // Each mask byte matches one real character: two mask characters over "\x81\x40ab" give real
  // offset 3.
  size_t uReal = 0;
  for (size_t uCount = 0; uCount < uShown && uReal < strReal.size(); ++uCount)
    uReal += CharLength(strReal, uReal);
  return uReal;
}

// ---- drawing --------------------------------------------------------------------

void COrbEdit::RenderText() {
  const OrbRect rc = GetRect();
  OrbRect rcArea{rc.left + MarginX(), rc.top + MarginY(), rc.right - MarginX(), rc.bottom - MarginY()};
  if ((GetStyle() & WS_ORB_CLIP_TO_PARENT) && GetParent()) rcArea = rcArea.Intersect(GetParent()->GetRect());
  if (rcArea.IsEmpty()) return;
  const int nLineHeight = FontSize() + kLineLeading;
  const auto& lines = m_Core.GetLines();
  const size_t uFirst = m_Core.GetFirstVisibleLine();
  for (size_t i = uFirst; i < lines.size(); ++i) {
    const int nRow = static_cast<int>(i - uFirst);
    if (nRow * nLineHeight >= rcArea.Height()) break;
    DrawLine(lines[i], nRow, rcArea);
  }
  // The caret blinks while the edit has the focus, and stays on while typing.
  if (!HasFocus() || !IsEnabled()) return;
  const uint32_t uNow = platform::GetTickCount();
  // The caret shows in even 500 ms periods since the last typed character: 1200 ms gives period 2
  // (shown) and 700 ms gives period 1 (hidden). Typing resets the tick, so the caret appears at
  // once.
  if (((uNow - m_Core.GetTypingTick()) / kCaretBlinkMs) % 2 != 0) return;
  int nCaretX = 0;
  size_t uLine = 0;
  m_Core.GetCaretPoint(nCaretX, uLine);
  // A caret on a line scrolled out above the area is not drawn.
  if (uLine < uFirst) return;
  const int x = rcArea.left + nCaretX - m_Core.GetScrollX();
  const int y = rcArea.top + static_cast<int>(uLine - uFirst) * nLineHeight + 1;
  // The caret is 1 pixel wide and 2 pixels shorter than the line, clipped to the text area.
  const OrbRect rcCaret = OrbRect{x, y, x + 1, y + nLineHeight - 2}.Intersect(rcArea);
  if (!rcCaret.IsEmpty()) COrbDraw::DrawQuad(rcCaret, nullptr, OrbRectF(), kCaretColour, 4);
}

void COrbEdit::DrawLine(const SEditLine& line, int nRow, const OrbRect& rcArea) {
  const CWndProperty& prop = GetProperty();
  const std::string& strShown = m_Core.GetText();
  const int nLineHeight = FontSize() + kLineLeading;
  const int xLeft = MarginX() - m_Core.GetScrollX();
  const int yTop = MarginY() + nRow * nLineHeight;
  // The selection, in shown offsets.
  const size_t uSelMin = m_Core.ShownOffset(m_Core.Text().SelMin());
  const size_t uSelMax = m_Core.ShownOffset(m_Core.Text().SelMax());
  // Highlights only when the selection is non-empty and touches this line. The loop records the x
  // at the selection's start and end inside the line; a selection that runs past the line ends at
  // the line's end.
  if (uSelMax > uSelMin && uSelMin <= line.uEnd && uSelMax >= line.uStart) {
    int x = 0;
    int xSelLeft = 0;
    int xSelRight = 0;
    for (size_t i = line.uStart; i <= line.uEnd; ) {
      if (i == std::max(uSelMin, line.uStart)) xSelLeft = x;
      if (i == std::min(uSelMax, line.uEnd)) xSelRight = x;
      if (i == line.uEnd) break;
      const size_t uLength = CharLength(strShown, i);
      x += MeasureChar(strShown.data() + i, static_cast<int>(uLength));
      i += uLength;
    }
    const OrbRect rcSel = OrbRect{prop.m_nX + xLeft + xSelLeft, prop.m_nY + yTop,
                                  prop.m_nX + xLeft + xSelRight, prop.m_nY + yTop + nLineHeight}
                              .Intersect(rcArea);
    if (!rcSel.IsEmpty()) COrbDraw::DrawQuad(rcSel, nullptr, OrbRectF(), kSelectionColour, 4);
  }
  if (line.uEnd <= line.uStart) return;
  const bool bEnabled = IsEnabled();
  const uint32_t uColour = prop.m_uTextColour[bEnabled ? 0 : 1];
  // Index 0 is the enabled colour and 1 the disabled one. The alpha is the colour's own alpha
  // scaled by the window alpha clamped to 0..1: 0xFF at 0.5 gives 127.
  const uint32_t uAlpha = static_cast<uint32_t>(((uColour >> 24) & 0xFF) * std::clamp(prop.m_fAlpha, 0.f, 1.f));
  const std::string strLine = strShown.substr(line.uStart, line.uEnd - line.uStart);
  // The text sits half the leading below the top of its row.
  DrawText(strLine.c_str(), xLeft, yTop + kLineLeading / 2, (uColour & 0x00FFFFFFu) | (uAlpha << 24),
           prop.m_uEdgeColour[bEnabled ? 0 : 1], &rcArea);
}

// ---- host -----------------------------------------------------------------------

bool COrbEdit::TakePendingChar(unsigned& uChar) {
  platform::MSG msg;
  if (!platform::PeekMsg(&msg, nullptr, platform::Msg::kChar, platform::Msg::kChar, platform::Pm::kRemove))
    return false;
  // Only the low byte of the removed character message is kept, because the core reads GBK one
  // byte at a time.
  uChar = static_cast<unsigned>(msg.wParam & 0xFF);
  return true;
}

void COrbEdit::Notify(uint32_t uEvent, uintptr_t wParam, intptr_t lParam) {
  NotifyParent(uEvent, wParam, lParam);
}

bool COrbEdit::GetClipboardText(std::string& strGbk) { return platform::GetClipboardTextGbk(strGbk); }

void COrbEdit::SetClipboardText(const std::string& strGbk) { platform::SetClipboardTextGbk(strGbk); }

bool COrbEdit::IsKeyDown(unsigned uVirtualKey) {
  return GetManager() && GetManager()->IsKeyDown(static_cast<int>(uVirtualKey));
}

void COrbEdit::EnableIme(bool bEnable) {
  if (GetManager() && GetManager()->GetGUIHandler()) GetManager()->GetGUIHandler()->EnableIme(bEnable);
}

void COrbEdit::OnEditChar(size_t uCaret) {
  if (GetManager() && GetManager()->GetGUIHandler())
    GetManager()->GetGUIHandler()->OnEditChar(this, static_cast<int>(uCaret));
}

int COrbEdit::MeasureChar(const char* pChar, int nBytes) {
  const CFontSlot* pSlot = GetProperty().m_pFont;
  const int nWidth = m_GlyphWidths.Get(pSlot ? pSlot->pFace : nullptr, pChar, nBytes);
  // A negative width means the cache had none. A single byte then counts as half the font size and
  // a double byte as the full size: 6 and 12 for a 12-pixel font.
  if (nWidth >= 0) return nWidth;
  return nBytes == 1 ? FontSize() / 2 : FontSize();
}

uint32_t COrbEdit::GetTick() { return platform::GetTickCount(); }

}  // namespace OrbGui
