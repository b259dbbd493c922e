// What a numeric edit accepts, and its conversion map from double-byte
// characters (the full-width digits, signs and stops an input method types)
// to the ASCII characters they stand for.
#pragma once

#include <string>

namespace OrbGui {

class CEditNumericRules {
 public:
  // The ASCII character for a double-byte code (lead << 8 | trail), or 0
  // when the map has none.
  static char Convert(unsigned uCode);

  // Whether ASCII character c may go in at byte offset uPos of strText:
  // digits, but not in front of a '-' at the caret; '+' or '-' only at
  // position 0; '.' only once and only right after a digit.
  static bool Accepts(const std::string& strText, size_t uPos, char c);
};

}  // namespace OrbGui
