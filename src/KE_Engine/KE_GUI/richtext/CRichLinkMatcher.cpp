#include "KE_GUI/richtext/CRichLinkMatcher.h"

#include <boost/regex.hpp>

#include <exception>

namespace OrbGui {

namespace {

const char* const kTerminators[] = {"#I", "#X", "#Z", "@@@", "#c(-1)#O", "#c(-1)#p"};

const boost::regex& Pattern(ERichLinkForm eForm) {
  static const boost::regex patterns[RLF_Count] = {
      boost::regex("^([0-9]{3})(.*?)(#I)"),
      boost::regex("^([0-9]{3})(.*?)(#X)"),
      boost::regex("^([0-9]{3})(.*?)(#Z)"),
      boost::regex("^([0-9]{3})(.*?)(@@@)(.*?)(#c\\(-1\\)#O)"),
      boost::regex("^(id[0-9]+x[0-9]+y[0-9]+)(.*?)(#c\\(-1\\)#p)"),
      boost::regex("^(#Z)([0-9]{3})(\\()([0-9]+)(\\))(#Z)"),
  };
  return patterns[eForm];
}

bool ThreeDigits(std::string_view text, size_t uPos) {
  if (uPos + 3 > text.size()) return false;
  for (size_t i = uPos; i < uPos + 3; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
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

bool CRichLinkMatcher::Match(ERichLinkForm eForm, size_t uPos, SRichLinkMatch& out) {
  if (eForm < 0 || eForm >= RLF_Count || uPos > m_Text.size()) return false;
  if (!TerminatorAhead(eForm, uPos)) return false;
  const char* pBegin = m_Text.data() + uPos;
  const char* pEnd = m_Text.data() + m_Text.size();
  boost::cmatch m;
  try {
    if (!boost::regex_search(pBegin, pEnd, m, Pattern(eForm), boost::match_continuous))
      return false;
  } catch (const std::exception&) {
    // The library's own complexity bound: treated as no link.
    return false;
  }
  switch (eForm) {
    case RLF_Region:
      out.strHead = m.str(1);
      out.strText = m.str(2);
      out.strText2 = m.str(4);
      break;
    case RLF_ZReference:
      out.strHead = m.str(2);
      out.strText = m.str(4);
      out.strText2.clear();
      break;
    default:
      out.strHead = m.str(1);
      out.strText = m.str(2);
      out.strText2.clear();
      break;
  }
  out.uEnd = uPos + static_cast<size_t>(m.length(0));
  return true;
}

}  // namespace OrbGui
