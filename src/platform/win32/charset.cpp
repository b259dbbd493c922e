#include "platform/charset.h"

#include <windows.h>

#include <algorithm>

#include "platform/common/ascii.h"

namespace platform {

namespace {

constexpr UINT kGbk = 936;

// MultiByteToWideChar appending to out; false (out unchanged) when the bytes
// do not convert under flags (MB_ERR_INVALID_CHARS refuses damaged input).
bool AppendWide(UINT codePage, DWORD flags, std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int wide = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return false;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(wide));
  ::MultiByteToWideChar(codePage, flags, bytes.data(), size, reinterpret_cast<wchar_t*>(&out[start]),
                        wide);
  return true;
}

// WideCharToMultiByte appending to out; false (out unchanged) when the text
// does not convert under flags (WC_ERR_INVALID_CHARS refuses a lone
// surrogate). defaultChar replaces what the code page lacks; UTF-8 takes none.
bool AppendBytes(UINT codePage, DWORD flags, std::u16string_view text, const char* defaultChar,
                 std::string& out) {
  if (text.empty()) return true;
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, defaultChar, nullptr);
  if (bytes <= 0) return false;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(bytes));
  ::WideCharToMultiByte(codePage, flags, wide, size, &out[start], bytes, defaultChar, nullptr);
  return true;
}

// The user-defined areas of code page 936 (A140-A7A0, AAA1-AFFE, F8A1-FEFE)
// land in the private use area; GBK on the other backend has no such
// characters, so here they are not characters either.
bool IsPrivateUse(char16_t c) { return c >= 0xE000 && c <= 0xF8FF; }

bool HasPrivateUse(const std::u16string& text) {
  return std::any_of(text.begin(), text.end(), IsPrivateUse);
}

// UTF-16 -> GBK; characters the code page lacks become '?'.
std::string Utf16ToGbkBytes(std::u16string_view text) {
  std::string out;
  AppendBytes(kGbk, 0, text, "?", out);
  return out;
}

// A GBK byte pair as the system reads it, when it is a character of GBK: it
// converts back to itself and is no user-defined character.
bool AppendGbkPair(std::string_view pair, std::u16string& out) {
  std::u16string wide;
  if (!AppendWide(kGbk, MB_ERR_INVALID_CHARS, pair, wide) || wide.size() != 1 ||
      IsPrivateUse(wide[0]) || Utf16ToGbkBytes(wide) != pair)
    return false;
  out += wide;
  return true;
}

// GBK -> UTF-16. The system maps unassigned pairs to its default character
// and would swallow the byte after a lone lead byte, even an ASCII '|': a text
// that does not convert back to itself is read pair by pair, and a lead byte
// that starts no character becomes '?' with the next byte read afresh, as on
// the other backend, so "\xA1|" keeps its '|' for whoever checks the text.
std::u16string GbkBytesToUtf16(std::string_view bytes) {
  std::u16string whole;
  if (AppendWide(kGbk, 0, bytes, whole) && !HasPrivateUse(whole) && Utf16ToGbkBytes(whole) == bytes)
    return whole;
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
    } else if (i + 1 < bytes.size() && AppendGbkPair(bytes.substr(i, 2), out)) {
      i += 2;
    } else {
      out += u'?';
      ++i;
    }
  }
  return out;
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// UTF-8 -> UTF-16. A damaged text (the system would put U+FFFD in it) is
// converted sequence by sequence, and each byte that starts no valid sequence
// becomes '?', as on the other backend.
std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  if (AppendWide(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, out)) return out;
  out.clear();
  for (size_t i = 0; i < bytes.size();) {
    const size_t length =
        std::min(Utf8SequenceLength(static_cast<unsigned char>(bytes[i])), bytes.size() - i);
    if (length > 0 && AppendWide(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.substr(i, length), out)) {
      i += length;
    } else {
      out += u'?';
      ++i;
    }
  }
  return out;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 (or another code page) from UTF-16. A lone surrogate, which the
// system refuses or turns into U+FFFD, becomes '?' and the units around it
// convert as they are.
std::string EncodeUtf16(UINT codePage, std::u16string_view text) {
  const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
  std::string out;
  if (AppendBytes(codePage, flags, text, nullptr, out)) return out;
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
      continue;
    }
    if (!IsHighSurrogate(text[i]) && !IsLowSurrogate(text[i])) continue;
    AppendBytes(codePage, flags, text.substr(start, i - start), nullptr, out);
    out += '?';
    start = i + 1;
  }
  AppendBytes(codePage, flags, text.substr(start), nullptr, out);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return EncodeUtf16(CP_UTF8, GbkBytesToUtf16(gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Utf16ToGbkBytes(DecodeUtf8(utf8));
}

std::u16string GbkToUtf16(std::string_view gbk) { return GbkBytesToUtf16(gbk); }
std::string Utf16ToGbk(std::u16string_view utf16) { return Utf16ToGbkBytes(utf16); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return EncodeUtf16(CP_UTF8, utf16); }
std::u16string Utf8ToUtf16(std::string_view utf8) { return DecodeUtf8(utf8); }

// The console's output code page; GBK itself on a Chinese system, UTF-8
// when the process has no console.
std::string GbkToConsole(std::string_view gbk) {
  const UINT console = ::GetConsoleOutputCP();
  if (console == kGbk || IsAscii(gbk)) return std::string(gbk);
  return EncodeUtf16(console ? console : CP_UTF8, GbkBytesToUtf16(gbk));
}

}  // namespace platform
