/*
 * Turns characters and keys into edits of a CEditText and keeps a layout of the shown text.
 * Characters arrive one byte at a time. A GBK lead byte pulls its trail byte from the host,
 * numeric edits map convertible double-byte forms to ASCII, and secure edits replace each ASCII
 * character with the next queued one. Insertions pass a length check and, with m_bFitToWindow, a
 * fit check that restores a saved copy on failure; then the mask is refreshed and Layout runs.
 * Layout breaks the shown text into lines and sets the horizontal scroll and the first visible
 * line from the caret.
 */
#include "KE_GUI/edit/COrbEditCore.h"

#include <algorithm>

#include "KE_GUI/edit/CEditNumericRules.h"
#include "KE_GUI/edit/IEditHost.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/window.h"

namespace OrbGui {

namespace {

// GBK trail bytes are 0x40 to 0xFE, except 0x7F.
bool IsTrailByte(unsigned c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

size_t CharCount(const std::string& strText) {
  size_t uCount = 0;
  // A lead byte takes two bytes; a lead at the very end still counts as one character.
  for (size_t i = 0; i < strText.size(); ++uCount)
    i += CEditText::IsLeadByte(static_cast<unsigned char>(strText[i])) ? 2 : 1;
  return uCount;
}

// The longest prefix of bytes no longer than uRoom that ends on a character
// bound.
size_t FittingPrefix(std::string_view bytes, size_t uRoom) {
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t uNext = i + (CEditText::IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1);
    // Stops before a character that would pass uRoom, and before a lead byte cut off at the end:
    // with uRoom 2, "a\x81\x40" gives 1.
    if (uNext > uRoom || uNext > bytes.size()) break;
    i = uNext;
  }
  return i;
}

}  // namespace

// ---- characters --------------------------------------------------------------

void COrbEditCore::OnChar(unsigned uChar, intptr_t lParam) {
  if (m_bInputBlocked) return;
  // Any character, even one that is refused later, restarts the caret blink so the caret shows
  // while typing.
  m_uTypingTick = m_Host.GetTick();
  const unsigned c = uChar & 0xFF;
  if (!CEditText::IsLeadByte(static_cast<unsigned char>(c))) {
    // Bytes below 0x20 and DEL are commands such as select-all and the clipboard keys; other
    // non-lead bytes take the ASCII path.
    if (c < 0x20 || c == 0x7F)
      OnControlChar(c);
    else
      DealAsciiChar(c, lParam);
    return;
  }
  unsigned uCode = 0;
  // A lead byte with no trail byte in the queue is dropped.
  if (!TakeTrail(c, uCode)) return;
  if (uCode <= 0xFF) {
    // What followed the lead byte was no trail byte: the lead is dropped and
    // that character is handled on its own.
    OnChar(uCode, lParam);
    return;
  }
  // A numeric edit treats a convertible full-width form as its ASCII character, numeric rules
  // included. Other double-byte characters fall through and are inserted as typed.
  if (m_uStyle & ES_ORB_NUMERIC) {
    const char cAscii = CEditNumericRules::Convert(uCode);
    if (cAscii) {
      DealAsciiChar(static_cast<unsigned char>(cAscii), lParam);
      return;
    }
  }
  if (IsReadOnly()) return;
  // Splits the code back into its bytes: 0x8140 becomes 0x81 and 0x40.
  const char bytes[2] = {static_cast<char>(uCode >> 8), static_cast<char>(uCode & 0xFF)};
  if (!InsertTyped(std::string_view(bytes, 2))) return;
  AfterTyped(uCode, lParam);
}

bool COrbEditCore::TakeTrail(unsigned uLead, unsigned& uCode) {
  for (int i = 0; i < kTrailTries; ++i) {
    unsigned uNext = 0;
    // Each try takes at most one queued character message. A try that finds none goes straight on
    // to the next, with no wait.
    if (!m_Host.TakePendingChar(uNext)) continue;
    uNext &= 0xFF;
    // A byte outside the trail range comes back alone, at or below 0xFF, and OnChar then handles
    // it as a separate character.
    uCode = IsTrailByte(uNext) ? (uLead << 8) + uNext : uNext;
    return true;
  }
  return false;  // no trail byte came: the character is dropped
}

void COrbEditCore::DealAsciiChar(unsigned uChar, intptr_t lParam) {
  if (m_bIgnoreChars || IsReadOnly()) return;
  if (m_bSecureInput) {
    uint32_t uReal = 0;
    // The character the message carried is replaced by the next entry from the secure queue. If
    // none arrives within the queue's wait, nothing is typed.
    if (!m_SecureQueue.Pop(uReal)) {
      Log(WL_ERROR, M_UI, "%s 等待真实的键值出错!", "OrbGui::COrbEdit::DealAsciiChar");
      return;
    }
    uChar = uReal & 0xFF;
  }
  const char c = static_cast<char>(uChar);
  if (m_uStyle & ES_ORB_NUMERIC) {
    // The numeric rules see the text as it will be with the selection removed, and the offset
    // where the character will land.
    std::string strRest = m_Text.Get();
    strRest.erase(m_Text.SelMin(), m_Text.SelMax() - m_Text.SelMin());
    if (!CEditNumericRules::Accepts(strRest, m_Text.SelMin(), c)) return;
  }
  if (!InsertTyped(std::string_view(&c, 1))) return;
  AfterTyped(uChar, lParam);
}

bool COrbEditCore::InsertTyped(std::string_view bytes) {
  // The length after the edit: 10 bytes with 3 selected and 2 typed gives 9, which must not pass
  // m_uMaxLength.
  const size_t uAfter = m_Text.GetLength() - (m_Text.SelMax() - m_Text.SelMin()) + bytes.size();
  if (uAfter > m_uMaxLength) return false;
  // The copy holds both the text and the selection, so an insertion that no longer fits the window
  // is undone whole.
  const CEditText saved = m_Text;
  m_Text.Insert(bytes);
  if (m_bFitToWindow && !Fits(m_Text.Get())) {
    m_Text = saved;
    return false;
  }
  UpdateDisplayMask();
  Layout();
  return true;
}

void COrbEditCore::AfterTyped(unsigned uChar, intptr_t lParam) {
  // With ES_ORB_CHAR_NOTIFY the host also receives the caret offset after the insert; EV_EDIT_CHAR
  // goes out for every accepted character.
  if (m_uStyle & ES_ORB_CHAR_NOTIFY) m_Host.OnEditChar(m_Text.GetCaret());
  m_Host.Notify(EV_EDIT_CHAR, uChar, lParam);
}

void COrbEditCore::OnControlChar(unsigned uChar) {
  // Select-all works without ES_ORB_CLIPBOARD and in a read-only edit.
  if (uChar == ECC_SelectAll) {
    m_Text.SetSel(0, -1);
    Layout();
    m_Host.Notify(EV_EDIT_CHAR, uChar, 0);
    return;
  }
  if (!(m_uStyle & ES_ORB_CLIPBOARD)) return;
  switch (uChar) {
    case ECC_Copy: CtrlC(); break;
    case ECC_Paste: CtrlV(); break;
    case ECC_Cut: CtrlX(); break;
    default: return;
  }
  Layout();
}

// ---- clipboard -----------------------------------------------------------------

void COrbEditCore::CtrlC() {
  // A masked text is never handed out in the clear.
  if (m_cMask || !m_Text.HasSelection()) return;
  m_Host.SetClipboardText(m_Text.GetSelected());
}

void COrbEditCore::CtrlX() {
  if (m_cMask || !m_Text.HasSelection()) return;
  m_Host.SetClipboardText(m_Text.GetSelected());
  // A read-only edit still copies on cut but keeps its text.
  if (IsReadOnly()) return;
  const bool bWasEmpty = m_Text.GetLength() == 0;
  m_Text.DeleteSelection();
  UpdateDisplayMask();
  // EV_EDIT_CLEARED goes out only when this cut emptied a text that had content.
  NotifyIfCleared(bWasEmpty);
}

void COrbEditCore::CtrlV() {
  if (IsReadOnly()) return;
  std::string strText;
  if (!m_Host.GetClipboardText(strText)) {
    Log(WL_WARNING, M_UI, "%s CF_TEXT szText == NULL", "OrbGui::COrbEdit::CtrlV");
    return;
  }
  // CF_TEXT is a C string: it ends at the first NUL.
  const size_t uNul = strText.find('\0');
  if (uNul != std::string::npos) strText.resize(uNul);
  ReplaceSel(strText);
}

void COrbEditCore::ReplaceSel(std::string_view text) {
  const size_t uNul = text.find('\0');
  if (uNul != std::string_view::npos) text = text.substr(0, uNul);
  std::string strInsert;
  strInsert.reserve(std::min(text.size(), m_uMaxLength + 2));
  const bool bMultiLine = IsMultiLine();
  // The room left once the selection is gone, floored at 0: max 20, length 18 and 2 selected give
  // 4.
  const size_t uRoom = m_uMaxLength - std::min(m_uMaxLength, m_Text.GetLength() - (m_Text.SelMax() - m_Text.SelMin()));
  // Collection can run one byte past the room so that FittingPrefix cuts back to a character
  // bound: with room 3, "a\x81\x40b" collects 4 bytes and keeps 3.
  for (size_t i = 0; i < text.size() && strInsert.size() <= uRoom; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      strInsert += c;
      continue;
    }
    // A line feed ends a single-line insertion; in a multi-line edit a CR LF
    // pair counts as one line break.
    if (!bMultiLine) break;
    strInsert += '\n';
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  strInsert.resize(FittingPrefix(strInsert, uRoom));
  const CEditText saved = m_Text;
  m_Text.Insert(strInsert);
  // A paste that does not fit the window is undone whole, yet the mask and the layout are still
  // refreshed.
  if (m_bFitToWindow && !Fits(m_Text.Get())) m_Text = saved;
  UpdateDisplayMask();
  Layout();
}

// ---- keys ------------------------------------------------------------------------

void COrbEditCore::OnKeyDown(unsigned uVirtualKey, intptr_t lParam) {
  const bool bShift = m_Host.IsKeyDown(platform::Vk::kShift);
  const bool bCtrl = m_Host.IsKeyDown(platform::Vk::kControl);
  // Recorded before the edit so NotifyIfCleared can tell a text that was just emptied from one
  // that was already empty.
  const bool bWasEmpty = m_Text.GetLength() == 0;
  switch (uVirtualKey) {
    case platform::Vk::kBack:
    case platform::Vk::kDelete:
      if (IsReadOnly()) break;
      if (uVirtualKey == platform::Vk::kBack)
        m_Text.ErasePrevChar();
      else
        m_Text.EraseNextChar();
      UpdateDisplayMask();
      NotifyIfCleared(bWasEmpty);
      break;
    case platform::Vk::kUp:
    case platform::Vk::kDown:
      if (bCtrl) {
        m_Host.Notify(uVirtualKey == platform::Vk::kUp ? EV_EDIT_CTRL_UP : EV_EDIT_CTRL_DOWN, uVirtualKey,
                      uVirtualKey);
        break;
      }
      MoveByKey(uVirtualKey, bShift);
      break;
    case platform::Vk::kHome:
    case platform::Vk::kEnd:
    case platform::Vk::kLeft:
    case platform::Vk::kRight:
      MoveByKey(uVirtualKey, bShift);
      break;
    case platform::Vk::kTab:
      m_Host.Notify(EV_EDIT_TAB, uVirtualKey, uVirtualKey);
      break;
    case platform::Vk::kReturn:
      m_Host.Notify(EV_EDIT_ENTER, uVirtualKey, uVirtualKey);
      break;
    default:
      break;
  }
  // Every key, handled or not, triggers a new layout and both key-pressed events.
  Layout();
  m_Host.Notify(EV_KEY_PRESSED, uVirtualKey, 0);
  m_Host.Notify(EV_KEY_PRESSED_2, uVirtualKey, 0);
}

void COrbEditCore::MoveByKey(unsigned uVirtualKey, bool bShift) {
  const size_t uCaret = m_Text.GetCaret();
  // Line moves need the lines of the real text; a shown stand-in has none.
  const bool bLines = IsMultiLine() && !m_bHasDisplay && !m_Lines.empty();
  size_t uLine = 0;
  int nCaretX = 0;
  GetCaretPoint(nCaretX, uLine);
  switch (uVirtualKey) {
    case platform::Vk::kLeft:
      // Without Shift, an arrow key collapses a selection to its near end instead of moving one
      // character.
      if (!bShift && m_Text.HasSelection())
        m_Text.MoveCaret(m_Text.SelMin(), false);
      else
        m_Text.MoveCaret(m_Text.PrevCharStart(uCaret), bShift);
      return;
    case platform::Vk::kRight:
      if (!bShift && m_Text.HasSelection())
        m_Text.MoveCaret(m_Text.SelMax(), false);
      else
        m_Text.MoveCaret(m_Text.NextCharStart(uCaret), bShift);
      return;
    case platform::Vk::kHome:
      // In a multi-line edit Home and End go to the bounds of the caret's line; otherwise they go
      // to the bounds of the whole text.
      m_Text.MoveCaret(bLines ? m_Lines[uLine].uStart : 0, bShift);
      return;
    case platform::Vk::kEnd:
      m_Text.MoveCaret(bLines ? m_Lines[uLine].uEnd : m_Text.GetLength(), bShift);
      return;
    default:
      break;
  }
  const bool bUp = uVirtualKey == platform::Vk::kUp;
  if (!bLines) {
    // Without lines, Up and Down jump to the start and the end of the text.
    m_Text.MoveCaret(bUp ? 0 : m_Text.GetLength(), bShift);
    return;
  }
  // On the first or last line the caret stays where it is.
  if ((bUp && uLine == 0) || (!bUp && uLine + 1 >= m_Lines.size())) return;
  const SEditLine& target = m_Lines[bUp ? uLine - 1 : uLine + 1];
  // The character of the other line nearest the caret's x.
  size_t uPos = target.uStart;
  int x = 0;
  const std::string& strText = m_Text.Get();
  while (uPos < target.uEnd) {
    const size_t uNext = m_Text.NextCharStart(uPos);
    const int nWidth = m_Host.MeasureChar(strText.data() + uPos, static_cast<int>(uNext - uPos));
    // Uses the same midpoint rule as a click: with widths of 10 and a caret at x 15, the caret
    // lands at the second character's start.
    if (x + nWidth / 2 >= nCaretX) break;
    x += nWidth;
    uPos = uNext;
  }
  m_Text.MoveCaret(uPos, bShift);
}

void COrbEditCore::NotifyIfCleared(bool bWasEmpty) {
  if (!bWasEmpty && m_Text.GetLength() == 0) m_Host.Notify(EV_EDIT_CLEARED, 0, 0);
}

// ---- focus and settings -----------------------------------------------------------

void COrbEditCore::OnFocusChanged(bool bGained) {
  if (bGained) {
    // Gaining focus turns the input method on unless m_bImeOff is set or the edit is read-only.
    // Losing focus always turns it off.
    if (!m_bImeOff && !IsReadOnly()) m_Host.EnableIme(true);
    if (m_bNotifyFocus) m_Host.Notify(EV_EDIT_FOCUS, 0, 0);
    return;
  }
  m_Host.EnableIme(false);
  if (m_bNotifyFocus) m_Host.Notify(EV_EDIT_UNFOCUS, 0, 0);
}

void COrbEditCore::SetReadOnly(bool bReadOnly, bool bActive) {
  if (bReadOnly)
    m_uStyle |= ES_ORB_READONLY;
  else
    m_uStyle &= ~ES_ORB_READONLY;
  // The input method is switched at once only for an active window.
  if (bActive) m_Host.EnableIme(!bReadOnly && !m_bImeOff);
}

void COrbEditCore::SetText(std::string_view text) {
  m_Text.Set(text);
  // New text puts both the caret and the anchor at 0.
  m_Text.SetSel(0, 0);
  UpdateDisplayMask();
  Layout();
}

void COrbEditCore::SetDisplayText(const char* szDisplay) {
  m_cMask = 0;
  // A non-null pointer, even to an empty string, shows the display text in place of the real text;
  // setting one also ends any mask.
  m_bHasDisplay = szDisplay != nullptr;
  m_strDisplay = szDisplay ? szDisplay : "";
  Layout();
}

void COrbEditCore::SetMaskChar(char c) {
  m_cMask = c;
  m_bHasDisplay = c != 0;
  if (!c) m_strDisplay.clear();
  UpdateDisplayMask();
  Layout();
}

void COrbEditCore::UpdateDisplayMask() {
  // One mask byte per GBK character, so a double-byte character shows as a single mask character.
  if (m_cMask) m_strDisplay.assign(CharCount(m_Text.Get()), m_cMask);
}

void COrbEditCore::SetTextArea(int nWidth, int nHeight, int nLineHeight) {
  m_nAreaWidth = std::max(nWidth, 0);
  m_nAreaHeight = std::max(nHeight, 0);
  m_nLineHeight = std::max(nLineHeight, 0);
  Layout();
}

// ---- layout ----------------------------------------------------------------------

std::vector<SEditLine> COrbEditCore::BreakLines(const std::string& strText) const {
  std::vector<SEditLine> lines(1);
  const bool bWrap = IsMultiLine() && m_nAreaWidth > 0;
  for (size_t i = 0; i < strText.size();) {
    const char c = strText[i];
    // In a multi-line edit CR, LF or CR LF ends a line, and the break bytes belong to neither
    // line.
    if (IsMultiLine() && (c == '\n' || c == '\r')) {
      lines.back().uEnd = i;
      i += (c == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n') ? 2 : 1;
      lines.push_back({i, i, 0});
      continue;
    }
    const size_t uLength = CEditText::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < strText.size() ? 2 : 1;
    const int nWidth = m_Host.MeasureChar(strText.data() + i, static_cast<int>(uLength));
    SEditLine& line = lines.back();
    // Starts a new line when a character would pass the area width, but never on an empty line, so
    // a character wider than the area is still placed. With width 20 and 8-pixel characters, the
    // third character wraps.
    if (bWrap && line.nWidth + nWidth > m_nAreaWidth && line.uEnd > line.uStart)
      lines.push_back({i, i, 0});
    lines.back().nWidth += nWidth;
    i += uLength;
    lines.back().uEnd = i;
  }
  return lines;
}

bool COrbEditCore::Fits(const std::string& strText) {
  if (m_nAreaWidth <= 0) return true;
  // Measured as shown: a masked text fits by the widths of its mask characters.
  const std::string strShown = m_cMask ? std::string(CharCount(strText), m_cMask) : strText;
  const std::vector<SEditLine> lines = BreakLines(strShown);
  if (!IsMultiLine()) return lines[0].nWidth <= m_nAreaWidth;
  if (m_nLineHeight <= 0) return true;
  // Multi-line text fits by height: an area of 50 with line height 16 allows 3 lines (48) but not
  // 4.
  return static_cast<int>(lines.size()) * m_nLineHeight <= m_nAreaHeight;
}

void COrbEditCore::Layout() {
  m_Lines = BreakLines(GetText());
  int nCaretX = 0;
  size_t uLine = 0;
  GetCaretPoint(nCaretX, uLine);
  // Text wider than the area scrolls so the caret stays in view; a text that
  // got shorter leaves no empty room on the right.
  if (IsMultiLine() || m_nAreaWidth <= 0) {
    m_nScrollX = 0;
  } else {
    // Scrolls right just enough to show the caret: area 100, caret x 130 and scroll 0 give scroll
    // 30.
    if (nCaretX - m_nScrollX > m_nAreaWidth) m_nScrollX = nCaretX - m_nAreaWidth;
    if (nCaretX < m_nScrollX) m_nScrollX = nCaretX;
    // The scroll is then capped at the line's overflow, so a text that got shorter pulls back.
    m_nScrollX = std::min(m_nScrollX, std::max(0, m_Lines[0].nWidth - m_nAreaWidth));
  }
  // Lines taller than the area scroll by whole lines.
  const size_t uVisible = m_nLineHeight > 0 ? std::max<size_t>(1, m_nAreaHeight / m_nLineHeight) : m_Lines.size();
  if (uLine < m_uFirstLine) m_uFirstLine = uLine;
  if (uLine >= m_uFirstLine + uVisible) m_uFirstLine = uLine + 1 - uVisible;
  // A first line past the end, left after the text shrank, goes back to 0.
  if (m_uFirstLine >= m_Lines.size()) m_uFirstLine = 0;
}

int COrbEditCore::GetLineCount(int& nLongest) const {
  nLongest = 0;
  for (const SEditLine& line : m_Lines) nLongest = std::max(nLongest, line.nWidth);
  return static_cast<int>(m_Lines.size());
}

size_t COrbEditCore::ShownOffset(size_t uRealOffset) const {
  if (!m_bHasDisplay) return uRealOffset;
  // A display text without a mask has no per-character link to the real text, so offsets are only
  // clamped to its length.
  if (!m_cMask) return std::min(uRealOffset, m_strDisplay.size());
  // With a mask, the shown offset is the character count of the real prefix: offset 3 in
  // "\x81\x40ab" gives 2.
  return CharCount(m_Text.Get().substr(0, uRealOffset));
}

void COrbEditCore::GetCaretPoint(int& x, size_t& uLine) const {
  x = 0;
  uLine = 0;
  if (m_Lines.empty()) return;
  const size_t uOffset = ShownOffset(m_Text.GetCaret());
  while (uLine + 1 < m_Lines.size() && m_Lines[uLine + 1].uStart <= uOffset) ++uLine;
  // The caret's line is the last one starting at or before it, so a caret at a wrap point belongs
  // to the start of the next line.
  const SEditLine& line = m_Lines[uLine];
  const std::string& strShown = GetText();
  // x is the sum of the character widths from the line start up to the caret.
  for (size_t i = line.uStart; i < uOffset && i < line.uEnd;) {
    const size_t uLength = CEditText::IsLeadByte(static_cast<unsigned char>(strShown[i])) && i + 1 < strShown.size() ? 2 : 1;
    x += m_Host.MeasureChar(strShown.data() + i, static_cast<int>(uLength));
    i += uLength;
  }
}

}  // namespace OrbGui
