/*
 * Reads values from INI text in GBK. ReadProfileString and ReadProfileInt read the whole file and
 * pass its bytes to the FromBytes functions, which look the value up with FindValue. FindValue
 * walks the text one line at a time and skips a leading UTF-8 byte-order mark, lines that are
 * empty after trimming, and lines starting with ';'. It compares section and key names
 * case-insensitively for ASCII letters only. A file that cannot be read counts as empty text, so
 * every lookup then gives the default.
 */
#include "platform/profile.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/file_system.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Case-insensitive comparison of GBK names: ASCII letters fold, while both
// bytes of a double-byte character compare exactly (a trail byte may fall in
// the ASCII letter range and must not be folded).
bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (IsGbkLeadByte(ca)) {
      // A lead byte and the byte after it must match exactly, so a name that ends in a lone lead
      // byte never matches, not even itself.
      if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const unsigned char la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
    const unsigned char lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
    if (la != lb) return false;
  }
  return true;
}

// The ']' that ends a section name; a GBK trail byte may have its value.
size_t FindClosingBracket(std::string_view line) {
  // Starts past the '['. Each lead byte skips its trail byte, so a trail byte with the value of
  // ']' does not end the name.
  for (size_t i = 1; i < line.size(); ++i) {
    if (IsGbkLeadByte(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == ']') return i;
  }
  return std::string_view::npos;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Finds the value of key in the first section named section; false when the
// section or the key is missing.
bool FindValue(std::string_view text, const char* section, const char* key, std::string* value) {
  if (!section || !key) return false;
  std::string_view rest(text);
  if (rest.size() >= 3 && rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);

  const std::string_view wantedSection = Trim(section);
  const std::string_view wantedKey = Trim(key);
  bool inSection = false;
  while (!rest.empty()) {
    const size_t eol = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, eol));
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A later section header ends the search, even one with the same name, so a repeated section
      // is never read.
      if (inSection) return false;  // only the first section of the name counts
      const size_t close = FindClosingBracket(line);
      std::string_view name = line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
      inSection = NamesEqual(Trim(name), wantedSection);
      continue;
    }
    if (!inSection) continue;
    const size_t eq = line.find('=');
    // A line without '=' is a key name by itself and, if it matches, gives an empty value.
    std::string_view name = Trim(line.substr(0, eq));
    if (!NamesEqual(name, wantedKey)) continue;
    std::string_view v = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    // The value is trimmed before it is unquoted, so spaces inside quotes stay: k = " a " gives "
    // a ".
    value->assign(Unquote(Trim(v)));
    return true;
  }
  return false;
}

// The whole file, or an empty text when it cannot be read.
std::string ReadIniFile(const char* gbkPath) {
  std::string text;
  if (!gbkPath || !ReadFileBytes(gbkPath, text)) text.clear();
  return text;
}

}  // namespace

std::string ReadProfileString(const char* section, const char* key, const char* def,
                                    size_t bufferSize, const char* gbkPath) {
  return GetProfileStringFromBytes(ReadIniFile(gbkPath), section, key, def, bufferSize);
}

int ReadProfileInt(const char* section, const char* key, int def, const char* gbkPath) {
  return GetProfileIntFromBytes(ReadIniFile(gbkPath), section, key, def);
}

std::string GetProfileStringFromBytes(std::string_view iniBytes, const char* section,
                                      const char* key, const char* def, size_t bufferSize) {
  std::string value;
  if (!FindValue(iniBytes, section, key, &value)) {
    std::string_view d = def ? def : "";
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
    value.assign(d);
  }
  // bufferSize counts a terminator: with 4, "abcdef" comes back as "abc"; with 0, the result is
  // empty.
  if (bufferSize == 0) return std::string();
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

int GetProfileIntFromBytes(std::string_view iniBytes, const char* section, const char* key,
                           int def) {
  std::string value;
  // Only a missing or empty value gives def; text without digits, such as "abc", gives 0.
  if (!FindValue(iniBytes, section, key, &value) || value.empty()) return def;
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // Digits accumulate modulo 2^32 until the first non-digit, and negation wraps the same way: "-5"
  // gives 0u - 5, which casts back to -5, and "12ab" gives 12.
  uint32_t result = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    result = result * 10u + static_cast<uint32_t>(value[i] - '0');
  if (negative) result = 0u - result;
  return static_cast<int>(result);
}

}  // namespace platform
