/*
 * Turns a markup string into laid-out atoms and supports drawing and mouse selection over them.
 * Relayout resets the style, indent and saved-state stack, then Parse walks the text: plain GBK
 * characters go to the layout in the current style, while '#' starts a command that changes
 * colour, flags, indent, size or effect values, or emits icons and links. m_bDirty tells the
 * layout to start a new atom with the next character, so each style change begins a new run. A
 * selection is held as two line-and-pixel positions and is dropped by every relayout.
 */
#include "KE_GUI/richtext/COrbRichText.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "KE_GUI/richtext/CRichLinkMatcher.h"
#include "KE_GUI/richtext/IRichTextCanvas.h"

namespace OrbGui {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// GBK lead bytes run from 0x81 to 0xFE; trail bytes from 0x40 to 0xFE except 0x7F.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Reads an optional minus sign and decimal digits from uPos on. A value
// beyond the int range is held at INT_MAX or INT_MIN, as atoi does on the
// runtime the markup was written for. Returns false when there are no digits.
bool ReadNumber(std::string_view text, size_t& uPos, int& nValue, bool bSigned) {
  // E.g. "-12)" gives -12 with uPos on ")". A lone "-" returns false and leaves uPos as it was;
  // "99999999999" stops accumulating once past INT_MAX and yields INT_MAX.
  size_t p = uPos;
  bool bNegative = false;
  if (bSigned && p < text.size() && text[p] == '-') {
    bNegative = true;
    ++p;
  }
  if (p >= text.size() || !IsDigit(text[p])) return false;
  long long llValue = 0;
  for (; p < text.size() && IsDigit(text[p]); ++p)
    if (llValue <= INT_MAX) llValue = llValue * 10 + (text[p] - '0');
  if (bNegative) llValue = -llValue;
  nValue = static_cast<int>(std::clamp<long long>(llValue, INT_MIN, INT_MAX));
  uPos = p;
  return true;
}

// Reads uCount digits without checking them; within ParseCommand each call follows an AllDigits
// check of the same range.
int DigitsValue(std::string_view text, size_t uPos, size_t uCount) {
  int nValue = 0;
  for (size_t i = 0; i < uCount; ++i) nValue = nValue * 10 + (text[uPos + i] - '0');
  return nValue;
}

bool AllDigits(std::string_view text, size_t uPos, size_t uCount) {
  if (uPos + uCount > text.size()) return false;
  for (size_t i = 0; i < uCount; ++i)
    if (!IsDigit(text[uPos + i])) return false;
  return true;
}

// Length of the character at uPos of a GBK text: 2 for a lead byte with its
// trail byte, 1 otherwise, 0 for a lead byte cut off by the end of the text.
int CharLength(std::string_view text, size_t uPos) {
  const unsigned char c = static_cast<unsigned char>(text[uPos]);
  if (!IsLeadByte(c)) return 1;
  // A lead byte followed by a byte that is not a trail byte counts as one character by itself.
  if (uPos + 1 >= text.size()) return 0;
  return IsTrailByte(static_cast<unsigned char>(text[uPos + 1])) ? 2 : 1;
}

struct SFixedColour {
  char cCommand;
  uint32_t uColour;
};

// Commands that set a fixed colour, found by a linear scan in ParseCommand.
const SFixedColour kFixedColours[] = {
    {'B', 0xFF7B79FEu}, {'C', 0xFFFFCC66u}, {'D', 0xFFFF3333u}, {'G', 0xFF238E23u},
    {'J', 0xFFFF66FFu}, {'K', 0xFF000000u}, {'M', 0xFFFF7F00u}, {'N', 0xFFFFFE91u},
    {'R', 0xFFFF0000u}, {'V', 0xFFFF66FFu}, {'W', 0xFFFFFFFFu}, {'Y', 0xFFFFFF00u},
    {'m', 0xFFCC33FFu},
};

// The second shades of #G(1) and #V(1).
constexpr uint32_t kGreenOne = 0xFF6CEE30u;
constexpr uint32_t kVioletOne = 0xFFFF66CCu;

}  // namespace

void COrbRichText::SetText(const char* pText, size_t uLength) {
  // A null text gives empty markup whatever uLength says.
  m_strMarkup.assign(pText ? pText : "", pText ? uLength : 0);
  Relayout();
}

void COrbRichText::Clear() {
  m_strMarkup.clear();
  Relayout();
}

void COrbRichText::Relayout() {
  // Line positions change with the layout, so any selection is dropped.
  m_bSelecting = false;
  m_Layout.Reset();
  m_Style = SRichStyle();
  m_Style.uColour = m_uDefaultColour;
  m_nIndentColumns = 0;
  m_SavedStates.clear();
  // Set so that the first character starts a new atom.
  m_bDirty = true;
  Parse();
  m_Layout.Finish();
}

void COrbRichText::Parse() {
  const std::string_view text(m_strMarkup);
  CRichLinkMatcher matcher(text);
  size_t uPos = 0;
  while (uPos < text.size()) {
    if (text[uPos] == '#')
      uPos = ParseCommand(uPos, matcher);
    else
      uPos = EmitChar(uPos);
  }
}

size_t COrbRichText::EmitChar(size_t uPos) {
  const std::string_view text(m_strMarkup);
  const int nLength = CharLength(text, uPos);
  // A lead byte cut off by the end of the text is not shown.
  if (nLength == 0) return text.size();
  // The dirty flag becomes the layout's new-atom flag and is then cleared, so characters written
  // in one style join a single atom.
  m_Layout.AddChar(text.data() + uPos, nLength, m_Style, nullptr, m_bDirty);
  m_bDirty = false;
  return uPos + nLength;
}

void COrbRichText::SetColour(uint32_t uColour) {
  m_Style.uColour = uColour;
  m_bDirty = true;
}

// E.g. with font size 12, #L04 gives an indent of 4 * 6 = 24 pixels.
void COrbRichText::SetIndentColumns(int nColumns) {
  m_nIndentColumns = nColumns;
  // A column is as wide as a single-byte character.
  m_Layout.SetIndent(nColumns * (m_Layout.GetFontSize() / 2));
}

// Handles the command at uPos (a '#') and returns where parsing resumes. Style changes set
// m_bDirty so the next character opens a new atom.
size_t COrbRichText::ParseCommand(size_t uPos, CRichLinkMatcher& matcher) {
  const std::string_view text(m_strMarkup);
  const size_t uArg = uPos + 2;  // just after the command character
  // A '#' at the very end of the text ends parsing.
  if (uPos + 1 >= text.size()) return text.size();
  const char cCommand = text[uPos + 1];

  for (const SFixedColour& fixed : kFixedColours) {
    if (fixed.cCommand != cCommand) continue;
    // #G(1) and #V(1) pick the second shade and consume the "(1)"; a bare #G or #V uses the table
    // colour.
    if ((cCommand == 'G' || cCommand == 'V') && text.compare(uArg, 3, "(1)") == 0) {
      SetColour(cCommand == 'G' ? kGreenOne : kVioletOne);
      return uArg + 3;
    }
    SetColour(fixed.uColour);
    return uArg;
  }

  if (IsDigit(cCommand)) {
    // "#012" adds icon 12 and resumes after four bytes; "#12a" skips only "#1", and "2a" is then
    // read as text.
    if (!AllDigits(text, uPos + 1, 3)) return uArg;  // not an icon: the digit is skipped
    m_Layout.AddIcon(DigitsValue(text, uPos + 1, 3), m_Style);
    m_bDirty = true;
    return uPos + 4;
  }

  switch (cCommand) {
    // "##" emits a literal '#', which joins the current atom unless the style changed.
    case '#':
      m_Layout.AddChar("#", 1, m_Style, nullptr, m_bDirty);
      m_bDirty = false;
      return uArg;
    case 'c':
      return ParseColour(uPos);
    case 'n':
      // #n resets colour, flags and size index only; the size value, effect and layout values stay
      // as they are.
      m_Style.uColour = m_uDefaultColour;
      m_Style.uFlags = 0;
      m_Style.nSizeIndex = 0;
      m_bDirty = true;
      return uArg;
    case 'r':
      m_Layout.NewLine();
      m_bDirty = true;
      return uArg;
    case 'b':
      m_Style.uFlags |= RSF_Bold;
      m_bDirty = true;
      return uArg;
    // #u toggles underline, while #b and #d only set their flags.
    case 'u':
      m_Style.uFlags ^= RSF_Underline;
      m_bDirty = true;
      return uArg;
    case 'd':
      m_Style.uFlags |= RSF_DFlag;
      m_bDirty = true;
      return uArg;
    case 'E':
      // "#E3" sets the size index to 3 and "#E(-5)" sets the size value to -5; any other byte
      // after #E leaves both unchanged.
      m_bDirty = true;
      return ParseValue(uArg, m_Style.nSizeIndex, m_Style.nSizeValue);
    case 'e':
      m_bDirty = true;
      return ParseValue(uArg, m_Style.nEffectIndex, m_Style.nEffectValue);
    case 'L':
      // #L needs exactly two digits: "#L04" sets four indent columns and breaks the line to the
      // indent; otherwise only "#L" is skipped.
      if (!AllDigits(text, uArg, 2)) return uArg;
      SetIndentColumns(DigitsValue(text, uArg, 2));
      m_Layout.BreakToIndent();
      m_bDirty = true;
      return uArg + 2;
    case 'U':
      // "#U007" sets the layout value to 7; without three digits only "#U" is skipped.
      if (!AllDigits(text, uArg, 3)) return uArg;
      m_Style.nLayoutValue = DigitsValue(text, uArg, 3);
      m_bDirty = true;
      return uArg + 3;
    case 'S':
      // #S+ pushes the style and indent without changing them, so no new atom is needed; #S- pops
      // the latest pushed state.
      if (uArg < text.size() && text[uArg] == '+') {
        m_SavedStates.push_back({m_Style, m_nIndentColumns});
        return uArg + 1;
      }
      if (uArg < text.size() && text[uArg] == '-') {
        // A restore without a saved state changes nothing.
        if (!m_SavedStates.empty()) {
          m_Style = m_SavedStates.back().style;
          SetIndentColumns(m_SavedStates.back().nIndentColumns);
          m_SavedStates.pop_back();
          m_bDirty = true;
        }
        return uArg + 1;
      }
      return uArg;
    // These commands are recognised but do nothing; only their two bytes are skipped, and anything
    // after them is read as markup.
    case 'A':
    case 'F':
    case 'f':
    case 'l':
    case 'P':
      return uArg;
    case 'I':
    case 'X':
    case 'Z':
    case 'O':
    case 'p':
      return ParseLink(cCommand, uPos, matcher);
    default: {
      // An unknown command character is skipped whole, both bytes of a
      // double-byte one.
      const int nLength = CharLength(text, uPos + 1);
      return nLength == 0 ? text.size() : uPos + 1 + nLength;
    }
  }
}

// "#c(255)" sets colour 255. "#c(-1)", "#c()" and a non-numeric argument all give the default
// colour, since nValue starts at -1.
size_t COrbRichText::ParseColour(size_t uPos) {
  const std::string_view text(m_strMarkup);
  size_t p = uPos + 2;
  if (p >= text.size() || text[p] != '(') return p;  // a bare #c is skipped
  ++p;
  int nValue = -1;
  ReadNumber(text, p, nValue, true);
  SetColour(nValue == -1 ? m_uDefaultColour : static_cast<uint32_t>(nValue));
  // "#c(255,3$4)" sets colour 255 and passes over ",3$4".
  if (p < text.size() && (text[p] == ',' || text[p] == '$')) {
    // Further parameters have no effect here; they are passed over.
    while (p < text.size() && (IsDigit(text[p]) || text[p] == ',' || text[p] == '$' ||
                               text[p] == '-'))
      ++p;
  }
  // A missing ')' is tolerated; parsing resumes where the number ended.
  if (p < text.size() && text[p] == ')') ++p;
  return p;
}

// Either a single digit sets nDigitValue, or "(n)" sets nParenValue; when no number is read,
// nParenValue keeps its old value.
size_t COrbRichText::ParseValue(size_t uPos, int& nDigitValue, int& nParenValue) {
  const std::string_view text(m_strMarkup);
  if (uPos >= text.size()) return uPos;
  if (IsDigit(text[uPos])) {
    nDigitValue = text[uPos] - '0';
    return uPos + 1;
  }
  if (text[uPos] != '(') return uPos;
  size_t p = uPos + 1;
  int nValue = 0;
  if (ReadNumber(text, p, nValue, true)) nParenValue = nValue;
  if (p < text.size() && text[p] == ')') ++p;
  return p;
}

// Builds one shared link record for the command. When the matcher finds no match, only the two
// command bytes are skipped and what follows is read as markup.
size_t COrbRichText::ParseLink(char cCommand, size_t uPos, CRichLinkMatcher& matcher) {
  const size_t uArg = uPos + 2;
  SRichLinkMatch match;
  auto pLink = std::make_shared<SRichLinkRecord>();
  int nId = 0;
  size_t uCursor = 0;
  switch (cCommand) {
    case 'I':
      if (!matcher.Match(RLF_ClickedIcon, uArg, match)) return uArg;
      nId = DigitsValue(match.strHead, 0, 3);
      pLink->hit = {static_cast<uint32_t>(nId), 0, RLK_ClickedIcon};
      pLink->strData = match.strText;
      m_Layout.AddClickedIcon(nId, match.strText, m_Style, pLink);
      m_bDirty = true;
      return match.uEnd;
    case 'X':
      if (!matcher.Match(RLF_Button, uArg, match)) return uArg;
      pLink->hit = {static_cast<uint32_t>(DigitsValue(match.strHead, 0, 3)), 0, RLK_Button};
      pLink->strData = match.strText;
      break;
    case 'Z':
      // A Z reference is matched from the '#' itself; its number comes from the text, the raw
      // markup slice is kept as data, and the text is shown in parentheses.
      if (matcher.Match(RLF_ZReference, uPos, match)) {
        int nNumber = 0;
        ReadNumber(match.strText, uCursor, nNumber, false);
        pLink->hit = {static_cast<uint32_t>(DigitsValue(match.strHead, 0, 3)),
                      static_cast<uint32_t>(nNumber), RLK_ZReference};
        pLink->strData = m_strMarkup.substr(uPos, match.uEnd - uPos);
        EmitLinkText("(" + match.strText + ")", pLink);
        return match.uEnd;
      }
      // Otherwise a plain Z link, whose data is its text prefixed with "#Z".
      if (!matcher.Match(RLF_ZLink, uArg, match)) return uArg;
      pLink->hit = {static_cast<uint32_t>(DigitsValue(match.strHead, 0, 3)), 0, RLK_ZLink};
      pLink->strData = "#Z" + match.strText;
      break;
    case 'O':
      if (!matcher.Match(RLF_Region, uArg, match)) return uArg;
      pLink->hit = {static_cast<uint32_t>(DigitsValue(match.strHead, 0, 3)), 0, RLK_Region};
      // Region links show strText but report strText2 as their data.
      pLink->strData = match.strText2;
      break;
    case 'p': {
      if (!matcher.Match(RLF_Position, uArg, match)) return uArg;
      // strHead is "id<n>x<n>y<n>".
      int nPosId = 0;
      // E.g. "id7x30y40": the cursor starts after "id", reads 7, skips 'x', reads 30, skips 'y',
      // reads 40.
      uCursor = 2;
      ReadNumber(match.strHead, uCursor, nPosId, false);
      ++uCursor;
      ReadNumber(match.strHead, uCursor, pLink->nPosX, false);
      ++uCursor;
      ReadNumber(match.strHead, uCursor, pLink->nPosY, false);
      pLink->hit = {static_cast<uint32_t>(nPosId), 0, RLK_Position};
      pLink->strData = match.strText;
      break;
    }
    default:
      return uArg;
  }
  // Button, Z link, region and position links all show their match text as link characters.
  EmitLinkText(match.strText, pLink);
  return match.uEnd;
}

void COrbRichText::EmitLinkText(const std::string& strText,
                                const std::shared_ptr<const SRichLinkRecord>& pLink) {
  // The text of a link is shown as it is: markup inside it is not read.
  bool bNewAtom = true;
  // Only the first character opens a new atom, so the whole link text shares one atom and one
  // record.
  for (size_t i = 0; i < strText.size();) {
    int nLength = CharLength(strText, i);
    // A lead byte cut off by the end is shown here as a single byte, unlike in EmitChar.
    if (nLength == 0) nLength = 1;
    m_Layout.AddChar(strText.data() + i, nLength, m_Style, pLink, bNewAtom);
    bNewAtom = false;
    i += nLength;
  }
  // The next plain character starts a new atom rather than joining the link.
  m_bDirty = true;
}

void COrbRichText::Draw(IRichTextCanvas& canvas, int dx, int dy, int nTop, int nBottom) const {
  const auto& lines = m_Layout.GetLines();
  // upper_bound finds the first line starting below nTop; stepping back one reaches the line
  // containing nTop, so a partly visible top line is drawn. Lines must be ordered by nY.
  auto it = std::upper_bound(lines.begin(), lines.end(), nTop,
                             [](int v, const SRichLine& line) { return v < line.nY; });
  if (it != lines.begin()) --it;
  for (; it != lines.end() && it->nY < nBottom; ++it) {
    int nLeft = 0;
    int nRight = 0;
    // The highlight is filled before the atoms, so the text is drawn over it.
    if (SelectionOnLine(static_cast<size_t>(it - lines.begin()), nLeft, nRight) && nRight > nLeft)
      canvas.FillRect(dx + nLeft, dy + it->nY, nRight - nLeft, it->nHeight, kSelectionColour);
    for (const auto& pAtom : it->atoms) pAtom->Draw(canvas, dx, dy);
  }
}

COrbRichText::STextPos COrbRichText::PosAt(int x, int y) const {
  const auto& lines = m_Layout.GetLines();
  STextPos pos;
  if (lines.empty()) return pos;
  auto it = std::upper_bound(lines.begin(), lines.end(), y,
                             [](int v, const SRichLine& line) { return v < line.nY; });
  if (it != lines.begin()) --it;
  pos.uLine = static_cast<size_t>(it - lines.begin());
  pos.nX = std::clamp(x, 0, it->nWidth);
  return pos;
}

void COrbRichText::StartSelection(int x, int y) {
  m_SelAnchor = PosAt(x, y);
  m_SelFocus = m_SelAnchor;
  m_bSelecting = true;
}

void COrbRichText::ExtendSelection(int x, int y) {
  // Extending without a started selection starts one at the point.
  if (!m_bSelecting) {
    StartSelection(x, y);
    return;
  }
  m_SelFocus = PosAt(x, y);
}

bool COrbRichText::HasSelection() const {
  // Anchor and focus on the same point are no selection.
  return m_bSelecting &&
         (m_SelAnchor.uLine != m_SelFocus.uLine || m_SelAnchor.nX != m_SelFocus.nX);
}

bool COrbRichText::SelectionOnLine(size_t uLine, int& nLeft, int& nRight) const {
  if (!HasSelection()) return false;
  // Orders the two ends, so dragging upward or leftward selects the same range as the other way.
  const bool bAnchorFirst = m_SelAnchor.uLine < m_SelFocus.uLine ||
                            (m_SelAnchor.uLine == m_SelFocus.uLine && m_SelAnchor.nX <= m_SelFocus.nX);
  const STextPos& first = bAnchorFirst ? m_SelAnchor : m_SelFocus;
  const STextPos& last = bAnchorFirst ? m_SelFocus : m_SelAnchor;
  if (uLine < first.uLine || uLine > last.uLine) return false;
  const auto& lines = m_Layout.GetLines();
  if (uLine >= lines.size()) return false;
  nLeft = uLine == first.uLine ? first.nX : 0;
  nRight = uLine == last.uLine ? last.nX : lines[uLine].nWidth;
  return true;
}

std::string COrbRichText::GetSelectedText() const {
  std::string strOut;
  const auto& lines = m_Layout.GetLines();
  bool bFirstLine = true;
  for (size_t uLine = 0; uLine < lines.size(); ++uLine) {
    int nLeft = 0;
    int nRight = 0;
    if (!SelectionOnLine(uLine, nLeft, nRight)) continue;
    // Selected lines are joined with CRLF.
    if (!bFirstLine) strOut += "\r\n";
    bFirstLine = false;
    for (const auto& pAtom : lines[uLine].atoms) {
      // Only text and button atoms contribute; icons, including clicked icons, are left out.
      if (pAtom->GetKind() != RAK_Text && pAtom->GetKind() != RAK_Button) continue;
      const std::string& strText = pAtom->GetText();
      int x = pAtom->m_nX;
      for (size_t i = 0; i < strText.size();) {
        int nLength = CharLength(strText, i);
        if (nLength == 0) nLength = 1;
        const int nWidth = m_Layout.MeasureChar(strText.data() + i, nLength);
        // A character belongs to the selection when its middle does.
        const int nMiddle = x + nWidth / 2;
        // E.g. a character at x = 20 with width 12 has its middle at 26, so it is taken when nLeft
        // <= 26 < nRight.
        if (nMiddle >= nLeft && nMiddle < nRight) strOut.append(strText, i, nLength);
        x += nWidth;
        i += nLength;
      }
    }
  }
  return strOut;
}

}  // namespace OrbGui
