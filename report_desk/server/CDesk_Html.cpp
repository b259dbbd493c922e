/*
 * Holds the three escapers the pages use for HTML text, query strings and JSON literals. Each one
 * works byte by byte, so UTF-8 text passes through unchanged except where it is percent-encoded.
 */
#include "CDesk_Html.h"

std::string CDesk_Html::Escape(const std::string& strText) {
  std::string out;
  out.reserve(strText.size() + 16);
  for (char c : strText) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Each byte outside the unreserved set becomes %XY in upper-case hexadecimal. A blank becomes %20,
// and the two UTF-8 bytes C3 A9 become %C3%A9.
std::string CDesk_Html::UrlEncode(const std::string& strText) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : strText) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string CDesk_Html::JsonString(const std::string& strText) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : strText) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}
