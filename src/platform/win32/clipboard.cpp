#include "platform/clipboard.h"

#include <windows.h>

#include <cstring>

#include "platform/charset.h"
#include "platform/win32/window_win32.h"

namespace platform {

// The system's clipboard in its Unicode text format, converted from and to
// GBK here: a character GBK lacks becomes '?', as the system's own CF_TEXT
// conversion does.

namespace {

// The clipboard, opened for the program's window (or the task when it has
// none) and closed when this goes.
class OpenedClipboard {
 public:
  OpenedClipboard() : m_bOpen(::OpenClipboard(GetNativeWindow(GetMainWindow())) != 0) {}
  ~OpenedClipboard() {
    if (m_bOpen) ::CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool IsOpen() const { return m_bOpen; }

 private:
  bool m_bOpen;
};

}  // namespace

bool GetClipboardTextGbk(std::string& strGbk) {
  strGbk.clear();
  OpenedClipboard clipboard;
  if (!clipboard.IsOpen()) return false;
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return false;
  const auto* text = static_cast<const char16_t*>(::GlobalLock(data));
  if (!text) return false;
  // The size of the block bounds the text even without its terminator.
  const size_t maxUnits = ::GlobalSize(data) / sizeof(char16_t);
  size_t units = 0;
  while (units < maxUnits && text[units] != 0) ++units;
  strGbk = Utf16ToGbk(std::u16string_view(text, units));
  ::GlobalUnlock(data);
  return !strGbk.empty();
}

bool SetClipboardTextGbk(std::string_view gbk) {
  const std::u16string text = GbkToUtf16(gbk);
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  void* memory = ::GlobalLock(block);
  if (!memory) {
    ::GlobalFree(block);
    return false;
  }
  std::memcpy(memory, text.c_str(), bytes);
  ::GlobalUnlock(block);
  OpenedClipboard clipboard;
  if (!clipboard.IsOpen() || !::EmptyClipboard() || !::SetClipboardData(CF_UNICODETEXT, block)) {
    ::GlobalFree(block);
    return false;
  }
  return true;  // the clipboard owns the block now
}

}  // namespace platform
