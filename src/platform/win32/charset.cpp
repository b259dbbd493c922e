#include "platform/charset.h"

#include <windows.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <io.h>

namespace platform {

namespace {

constexpr UINT kGbk = 936;

std::string Utf16ToGbkBytes(std::u16string_view text);

// Code page 936 as the system converts it, without a check.
std::u16string SystemGbkToUtf16(const char* bytes, int size) {
  const int wide = ::MultiByteToWideChar(kGbk, 0, bytes, size, nullptr, 0);
  if (wide <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(wide), u'\0');
  ::MultiByteToWideChar(kGbk, 0, bytes, size, reinterpret_cast<wchar_t*>(&out[0]), wide);
  return out;
}

// The user-defined areas of code page 936 (A140-A7A0, AAA1-AFFE, F8A1-FEFE)
// land in the private use area; GBK on the other backend has no such
// characters, so here they are not characters either.
bool IsPrivateUse(char16_t c) { return c >= 0xE000 && c <= 0xF8FF; }

bool HasPrivateUse(const std::u16string& text) {
  for (char16_t c : text)
    if (IsPrivateUse(c)) return true;
  return false;
}

// GBK -> UTF-16. A byte pair counts as a character only when it converts
// back to itself and is no user-defined character (the system maps
// unassigned pairs to its default character and would swallow the byte after
// a lone lead byte, even an ASCII '|'); otherwise the lead byte
// becomes '?' and the next byte is read afresh, as on the other backend, so
// "\xA1|" keeps its '|' for whoever checks the text.
std::u16string GbkBytesToUtf16(std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  std::u16string whole = SystemGbkToUtf16(bytes.data(), static_cast<int>(bytes.size()));
  if (!HasPrivateUse(whole) && Utf16ToGbkBytes(whole) == bytes) return whole;
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (i + 1 < bytes.size()) {
      const std::u16string pair = SystemGbkToUtf16(bytes.data() + i, 2);
      if (pair.size() == 1 && !IsPrivateUse(pair[0]) && Utf16ToGbkBytes(pair) == bytes.substr(i, 2)) {
        out += pair;
        i += 2;
        continue;
      }
    }
    out += u'?';
    ++i;
  }
  return out;
}

// UTF-16 -> GBK; characters the code page lacks become '?'.
std::string Utf16ToGbkBytes(std::u16string_view text) {
  if (text.empty()) return std::string();
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(kGbk, 0, wide, size, nullptr, 0, "?", nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(kGbk, 0, wide, size, &out[0], bytes, "?", nullptr);
  return out;
}

// UTF-8 <-> UTF-16 by hand: the system's conversions put U+FFFD where the
// program's contract (and the other backend) puts '?'.
std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += '?';
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = length > 0 && i + length <= bytes.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (t & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
      valid = false;
    if (!valid) {
      out += u'?';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<size_t>(length);
  }
  return out;
}

// UTF-16 -> bytes in another code page (the console's).
std::string FromUtf16(UINT codePage, std::u16string_view text) {
  if (codePage == CP_UTF8) return EncodeUtf8(text);
  if (text.empty()) return std::string();
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(codePage, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(codePage, 0, wide, size, &out[0], bytes, nullptr, nullptr);
  return out;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return EncodeUtf8(GbkBytesToUtf16(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Utf16ToGbkBytes(DecodeUtf8(utf8));
}

std::u16string GbkToUtf16(std::string_view gbk) { return GbkBytesToUtf16(gbk); }
std::string Utf16ToGbk(std::u16string_view utf16) { return Utf16ToGbkBytes(utf16); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return EncodeUtf8(utf16); }
std::u16string Utf8ToUtf16(std::string_view utf8) { return DecodeUtf8(utf8); }

// The console's output code page; GBK itself on a Chinese system.
std::string GbkToConsole(std::string_view gbk) {
  const UINT console = ::GetConsoleOutputCP();
  if (console == kGbk || IsAscii(gbk)) return std::string(gbk);
  return FromUtf16(console ? console : CP_UTF8, GbkBytesToUtf16(gbk));
}

void WriteConsoleText(std::string_view gbk, unsigned attribute) {
  const std::string text = GbkToConsole(gbk);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Only a real console takes a colour; output into a file or pipe stays plain.
  const bool console = out != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(out, &info);
  std::fflush(stdout);
  if (console) ::SetConsoleTextAttribute(out, static_cast<WORD>(attribute & 0x0F));
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (console) ::SetConsoleTextAttribute(out, info.wAttributes);
}

bool UseChineseLocale() {
  // The Microsoft runtime names the GBK locale after its code page.
  const bool ok = std::setlocale(LC_ALL, "Chinese_China.936") != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  return ok;
}

}  // namespace platform
