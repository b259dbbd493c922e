#include "platform/charset.h"

#include <windows.h>

#include <clocale>
#include <cstdio>
#include <io.h>

namespace platform {

namespace {

constexpr UINT kGbk = 936;

// Bytes in a code page -> UTF-16. A byte sequence the code page does not
// know becomes the system's default character, as the program's own
// conversions on Windows always did.
std::u16string ToUtf16(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return std::u16string();
  const int size = static_cast<int>(bytes.size());
  const int wide = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(wide), u'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(&out[0]), wide);
  return out;
}

// UTF-16 -> bytes in a code page; characters the code page lacks become '?'.
std::string FromUtf16(UINT codePage, std::u16string_view text) {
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
  return FromUtf16(CP_UTF8, ToUtf16(kGbk, gbk));
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return FromUtf16(kGbk, ToUtf16(CP_UTF8, utf8));
}

std::u16string GbkToUtf16(std::string_view gbk) { return ToUtf16(kGbk, gbk); }
std::string Utf16ToGbk(std::u16string_view utf16) { return FromUtf16(kGbk, utf16); }
std::string Utf16ToUtf8(std::u16string_view utf16) { return FromUtf16(CP_UTF8, utf16); }
std::u16string Utf8ToUtf16(std::string_view utf8) { return ToUtf16(CP_UTF8, utf8); }

// The console's output code page; GBK itself on a Chinese system.
std::string GbkToConsole(std::string_view gbk) {
  const UINT console = ::GetConsoleOutputCP();
  if (console == kGbk || IsAscii(gbk)) return std::string(gbk);
  return FromUtf16(console ? console : CP_UTF8, ToUtf16(kGbk, gbk));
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
