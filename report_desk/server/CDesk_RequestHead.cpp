/*
 * Parses a hand-written HTTP request head that may use bare LF line ends. FindBodyStart locates
 * the blank line that ends the head. Parse splits the request line into method, path and query and
 * collects the header lines. Header and ContentLength then look those headers up without regard to
 * case.
 */
#include "CDesk_RequestHead.h"

#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only; for example, "content-length" equals "Content-Length".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The next blank-separated word of the request line.
std::string_view NextWord(std::string_view& line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  size_t n = 0;
  while (n < line.size() && !IsBlank(line[n])) ++n;
  std::string_view word = line.substr(0, n);
  line.remove_prefix(n);
  return word;
}

}  // namespace

size_t CDesk_RequestHead::FindBodyStart(std::string_view bytes) {
  // The first LF followed by an empty line (LF or CR LF).
  for (size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
    // Example: "GET / HTTP/1.1\nA: b\n\nxy" returns the index of 'x'. A head that has not ended
    // yet returns npos, so the caller reads more.
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
  }
  return std::string_view::npos;
}

bool CDesk_RequestHead::Parse(std::string_view head) {
  m_vecHeaders.clear();
  size_t uEnd = head.find('\n');
  std::string_view line = Trim(head.substr(0, uEnd));
  const std::string_view method = NextWord(line);
  const std::string_view target = NextWord(line);
  const std::string_view version = NextWord(line);
  // The line must hold exactly three words; anything after the version fails it.
  if (method.empty() || target.empty() || !Trim(line).empty()) return false;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  for (char c : method) {
    // The method may contain only uppercase letters A to Z.
    if (c < 'A' || c > 'Z') return false;
  }
  m_strMethod.assign(method);
  const size_t uQuery = target.find('?');
  m_strPath.assign(target.substr(0, uQuery));
  // The query is kept apart, so page matching compares the path alone.
  m_strQuery = uQuery == std::string_view::npos ? std::string() : std::string(target.substr(uQuery + 1));

  while (uEnd != std::string_view::npos) {
    const size_t uStart = uEnd + 1;
    uEnd = head.find('\n', uStart);
    line = Trim(head.substr(uStart, uEnd == std::string_view::npos ? head.npos : uEnd - uStart));
    // Blank lines, including the one that ends the head, are skipped.
    if (line.empty()) continue;
    const size_t uColon = line.find(':');
    if (uColon == std::string_view::npos || uColon == 0) return false;
    // More than kMaxHeaders header lines fail the whole head.
    if (m_vecHeaders.size() >= kMaxHeaders) return false;
    m_vecHeaders.emplace_back(std::string(Trim(line.substr(0, uColon))),
                              std::string(Trim(line.substr(uColon + 1))));
  }
  return true;
}

const std::string* CDesk_RequestHead::Header(std::string_view name) const {
  for (const auto& header : m_vecHeaders) {
    // When a name repeats, the first header of that name wins.
    if (SameName(header.first, name)) return &header.second;
  }
  return nullptr;
}

bool CDesk_RequestHead::ContentLength(size_t& uLength) const {
  bool bSeen = false;
  // Without a Content-Length header, the result is true with length 0.
  uLength = 0;
  for (const auto& header : m_vecHeaders) {
    if (!SameName(header.first, "Content-Length")) continue;
    const std::string& text = header.second;
    // At most 12 digits keeps the value below 10^12, far from uint64 overflow.
    if (text.empty() || text.size() > 12) return false;
    uint64_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // Repeated headers must agree on the value, otherwise the head is refused.
    if (bSeen && value != uLength) return false;
    uLength = static_cast<size_t>(value);
    bSeen = true;
  }
  return true;
}
