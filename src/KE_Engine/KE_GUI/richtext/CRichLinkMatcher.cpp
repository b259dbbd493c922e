#include "KE_GUI/richtext/CRichLinkMatcher.h"

namespace OrbGui {

namespace {

const char* const kTerminators[] = {"#I", "#X", "#Z", "@@@", "#c(-1)#O", "#c(-1)#p"};

bool ThreeDigits(std::string_view text, size_t uPos) {
  if (uPos + 3 > text.size()) return false;
  for (size_t i = uPos; i < uPos + 3; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The offset just past the run of digits at uPos (uPos itself when there is none).
size_t DigitsEnd(std::string_view text, size_t uPos) {
  while (uPos < text.size() && text[uPos] >= '0' && text[uPos] <= '9') ++uPos;
  return uPos;
}

// The end of "id<digits>x<digits>y<digits>" at uPos, or npos. Each run of
// digits is taken whole, as the pattern's greedy repetitions take it.
size_t PositionHeadEnd(std::string_view text, size_t uPos) {
  const size_t npos = std::string_view::npos;
  if (text.compare(uPos, 2, "id") != 0) return npos;
  size_t uAt = uPos + 2;
  for (char cSeparator : {'x', 'y', '\0'}) {
    const size_t uEnd = DigitsEnd(text, uAt);
    if (uEnd == uAt) return npos;
    if (cSeparator == '\0') return uEnd;
    if (uEnd >= text.size() || text[uEnd] != cSeparator) return npos;
    uAt = uEnd + 1;
  }
  return npos;
}

}  // namespace

size_t CRichLinkMatcher::Next(ETerminator eTerm, size_t uFrom) {
  SMemo& memo = m_Memo[eTerm];
  if (memo.bValid && memo.uFrom <= uFrom &&
      (memo.uFound == std::string_view::npos || memo.uFound >= uFrom))
    return memo.uFound;
  memo.bValid = true;
  memo.uFrom = uFrom;
  memo.uFound = m_Text.find(kTerminators[eTerm], uFrom);
  return memo.uFound;
}

bool CRichLinkMatcher::TerminatorAhead(ERichLinkForm eForm, size_t uPos) {
  const size_t npos = std::string_view::npos;
  switch (eForm) {
    case RLF_ClickedIcon: return ThreeDigits(m_Text, uPos) && Next(T_I, uPos + 3) != npos;
    case RLF_Button: return ThreeDigits(m_Text, uPos) && Next(T_X, uPos + 3) != npos;
    case RLF_ZLink: return ThreeDigits(m_Text, uPos) && Next(T_Z, uPos + 3) != npos;
    case RLF_Region: {
      if (!ThreeDigits(m_Text, uPos)) return false;
      const size_t uAt = Next(T_At, uPos + 3);
      return uAt != npos && Next(T_O, uAt + 3) != npos;
    }
    case RLF_Position:
      return m_Text.compare(uPos, 2, "id") == 0 && Next(T_P, uPos) != npos;
    case RLF_ZReference: {
      // The whole reference is short: "#Z", three digits, "(", digits, ")#Z".
      return m_Text.compare(uPos, 2, "#Z") == 0 && ThreeDigits(m_Text, uPos + 2);
    }
    default: return false;
  }
}

// Each form is a head, a lazy span and a literal terminator: the span ends at
// the first terminator after the head, which is what the non-greedy pattern
// finds, whatever the span holds (line breaks and zero bytes included).
bool CRichLinkMatcher::Match(ERichLinkForm eForm, size_t uPos, SRichLinkMatch& out) {
  if (eForm < 0 || eForm >= RLF_Count || uPos > m_Text.size()) return false;
  if (!TerminatorAhead(eForm, uPos)) return false;
  const size_t npos = std::string_view::npos;
  switch (eForm) {
    case RLF_ClickedIcon:
    case RLF_Button:
    case RLF_ZLink: {
      const ETerminator eTerm = eForm == RLF_ClickedIcon ? T_I : eForm == RLF_Button ? T_X : T_Z;
      const size_t uTerm = Next(eTerm, uPos + 3);
      out.strHead = std::string(m_Text.substr(uPos, 3));
      out.strText = std::string(m_Text.substr(uPos + 3, uTerm - (uPos + 3)));
      out.strText2.clear();
      out.uEnd = uTerm + 2;
      return true;
    }
    case RLF_Region: {
      const size_t uAt = Next(T_At, uPos + 3);
      const size_t uTerm = Next(T_O, uAt + 3);
      out.strHead = std::string(m_Text.substr(uPos, 3));
      out.strText = std::string(m_Text.substr(uPos + 3, uAt - (uPos + 3)));
      out.strText2 = std::string(m_Text.substr(uAt + 3, uTerm - (uAt + 3)));
      out.uEnd = uTerm + 8;
      return true;
    }
    case RLF_Position: {
      const size_t uHeadEnd = PositionHeadEnd(m_Text, uPos);
      if (uHeadEnd == npos) return false;
      const size_t uTerm = Next(T_P, uHeadEnd);
      if (uTerm == npos) return false;
      out.strHead = std::string(m_Text.substr(uPos, uHeadEnd - uPos));
      out.strText = std::string(m_Text.substr(uHeadEnd, uTerm - uHeadEnd));
      out.strText2.clear();
      out.uEnd = uTerm + 8;
      return true;
    }
    case RLF_ZReference: {
      // "#Z", three digits, "(", digits, ")#Z".
      const size_t uOpen = uPos + 5;
      if (uOpen >= m_Text.size() || m_Text[uOpen] != '(') return false;
      const size_t uNumberEnd = DigitsEnd(m_Text, uOpen + 1);
      if (uNumberEnd == uOpen + 1 || m_Text.compare(uNumberEnd, 3, ")#Z") != 0) return false;
      out.strHead = std::string(m_Text.substr(uPos + 2, 3));
      out.strText = std::string(m_Text.substr(uOpen + 1, uNumberEnd - (uOpen + 1)));
      out.strText2.clear();
      out.uEnd = uNumberEnd + 3;
      return true;
    }
    default: return false;
  }
}

}  // namespace OrbGui
