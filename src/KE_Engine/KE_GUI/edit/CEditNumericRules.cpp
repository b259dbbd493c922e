/*
 * Implements numeric entry rules for an edit. Convert maps a fixed list of double-byte codes to
 * ASCII digits, signs and the point, returning 0 for any code not listed. Accepts decides whether
 * a character may be inserted at a position in the current text.
 */
#include "KE_GUI/edit/CEditNumericRules.h"

namespace OrbGui {

namespace {

struct SConversion {
  unsigned uCode;
  char c;
};

// GBK codes of the full-width forms and the ideographic full stop.
const SConversion kConversions[] = {
    {0xA3B0, '0'}, {0xA3B1, '1'}, {0xA3B2, '2'}, {0xA3B3, '3'}, {0xA3B4, '4'},
    {0xA3B5, '5'}, {0xA3B6, '6'}, {0xA3B7, '7'}, {0xA3B8, '8'}, {0xA3B9, '9'},
    {0xA3AB, '+'}, {0xA3AD, '-'}, {0xA3AE, '.'}, {0xA1A3, '.'},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char CEditNumericRules::Convert(unsigned uCode) {
  for (const SConversion& conversion : kConversions)
    if (conversion.uCode == uCode) return conversion.c;
  return 0;
}

bool CEditNumericRules::Accepts(const std::string& strText, size_t uPos, char c) {
  // A position past the end of the text is rejected.
  if (uPos > strText.size()) return false;
  // A digit may not go directly before a '-'. Example: in "-5", inserting '3' at position 0 is
  // rejected.
  if (IsDigit(c)) return !(uPos < strText.size() && strText[uPos] == '-');
  if (c == '+' || c == '-') return uPos == 0;
  if (c == '.')
    return strText.find('.') == std::string::npos && uPos > 0 && IsDigit(strText[uPos - 1]);
  return false;
}

}  // namespace OrbGui
