/*
 * Decodes a form body into name and value pairs. Decode splits the body at '&' and then at the
 * first '=', and hands each side to DecodeComponent. One broken escape, or too many pairs, rejects
 * the whole body and leaves the pairs read so far in out.
 */
#include "CDesk_FormDecoder.h"

namespace {

// Returns -1 for any character that is not a hexadecimal digit; the caller treats that as a broken
// escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool CDesk_FormDecoder::DecodeComponent(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A '%' needs two more characters after it. For "%4" the index check fails, and for "%41"
      // the result is 'A'.
      if (i + 2 >= text.size()) return false;
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

// Empty pieces from "&&", a leading '&' or a trailing '&' are skipped and do not count toward
// nMaxPairs. An empty body yields no pairs and returns true.
bool CDesk_FormDecoder::Decode(std::string_view body, Pairs& out, size_t nMaxPairs) {
  out.clear();
  size_t uStart = 0;
  // The `<=` lets the last piece after the final '&' be read, and uStart then moves one past the
  // end to stop the loop.
  while (uStart <= body.size()) {
    size_t uEnd = body.find('&', uStart);
    if (uEnd == std::string_view::npos) uEnd = body.size();
    const std::string_view piece = body.substr(uStart, uEnd - uStart);
    uStart = uEnd + 1;
    if (piece.empty()) continue;
    if (out.size() >= nMaxPairs) return false;
    const size_t uEq = piece.find('=');
    std::string name, value;
    if (!DecodeComponent(piece.substr(0, uEq), name)) return false;
    // A piece without '=' becomes a name with an empty value.
    if (uEq != std::string_view::npos && !DecodeComponent(piece.substr(uEq + 1), value)) return false;
    out.emplace_back(std::move(name), std::move(value));
  }
  return true;
}
