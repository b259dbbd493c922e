// Reads an application/x-www-form-urlencoded body from bytes in memory: pairs
// split at '&', name and value at the first '=', '+' read as a blank and
// "%XX" as the byte XX. The tool encodes every byte that is not a letter or a
// digit, so a '%' without two hexadecimal digits after it is a broken form.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDesk_FormDecoder {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // False on a broken escape or more than nMaxPairs pairs.
  static bool Decode(std::string_view body, Pairs& out, size_t nMaxPairs = 32);
  // Decodes one name or value; false on a broken escape.
  static bool DecodeComponent(std::string_view text, std::string& out);
};
