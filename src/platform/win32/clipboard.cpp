#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/charset.h"

namespace platform {
namespace {

// The clipboard is opened for no window of ours (OpenClipboard(nullptr));
// another program may hold it for a moment, so a few tries are made.
bool OpenTheClipboard() {
  constexpr int kTries = 10;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (::OpenClipboard(nullptr)) return true;
    ::Sleep(10);
  }
  return false;
}

// The Unicode text of a clipboard handle, bounded by the handle's size even
// when another program left it without its terminating zero.
std::u16string TextOf(HANDLE data) {
  const wchar_t* text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : nullptr;
  if (!text) return std::u16string();
  const size_t units = ::wcsnlen(text, ::GlobalSize(data) / sizeof(wchar_t));
  std::u16string out(reinterpret_cast<const char16_t*>(text), units);
  ::GlobalUnlock(data);
  return out;
}

// A movable global block holding text and its terminating zero, as
// SetClipboardData takes it.
HGLOBAL MakeBlock(const std::u16string& text) {
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  void* memory = block ? ::GlobalLock(block) : nullptr;
  if (!memory) {
    if (block) ::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(memory, text.c_str(), bytes);
  ::GlobalUnlock(block);
  return block;
}

}  // namespace

// CF_UNICODETEXT, which the system fills from any other text format, so a
// Chinese text copied in another program arrives whatever its code page.
bool GetClipboardTextGbk(std::string& strGbk) {
  strGbk.clear();
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenTheClipboard()) return false;
  const std::u16string text = TextOf(::GetClipboardData(CF_UNICODETEXT));
  ::CloseClipboard();
  strGbk = Utf16ToGbk(text);
  return !strGbk.empty();
}

bool SetClipboardTextGbk(std::string_view gbk) {
  // The clipboard takes a C string: the text ends at its first NUL.
  HGLOBAL block = MakeBlock(GbkToUtf16(gbk.substr(0, gbk.find('\0'))));
  if (!block) return false;
  if (!OpenTheClipboard()) {
    ::GlobalFree(block);
    return false;
  }
  // Once taken, the block belongs to the system.
  const bool ok = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  ::CloseClipboard();
  if (!ok) ::GlobalFree(block);
  return ok;
}

}  // namespace platform
