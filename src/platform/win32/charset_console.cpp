#include <windows.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

#include "platform/charset.h"

namespace platform {
namespace {

// WriteConsoleW takes at most a DWORD of units a call; a console buffer
// refuses large writes on older systems, so the text goes in pieces.
void WriteWide(HANDLE console, const std::u16string& text) {
  constexpr size_t kPiece = 8192;
  for (size_t done = 0; done < text.size();) {
    const DWORD units = static_cast<DWORD>(std::min(text.size() - done, kPiece));
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + done, units, &written, nullptr) || written == 0)
      return;
    done += written;
  }
}

}  // namespace

// A real console takes the text as UTF-16, whatever its code page, in the
// colour of the attribute over the console's own background; output into a
// file or a pipe is the console code page's bytes without colour.
void WriteConsoleText(std::string_view gbk, unsigned attribute) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  const bool console = out && out != INVALID_HANDLE_VALUE && ::GetConsoleMode(out, &mode) &&
                       ::GetConsoleScreenBufferInfo(out, &info);
  // What the C runtime holds back goes first, so the lines keep their order.
  std::fflush(stdout);
  if (!console) {
    const std::string text = GbkToConsole(gbk);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return;
  }
  ::SetConsoleTextAttribute(out, static_cast<WORD>((info.wAttributes & 0xF0) | (attribute & 0x0F)));
  WriteWide(out, GbkToUtf16(gbk));
  // The previous attribute comes back after the text, as the caller of
  // SetConsoleTextAttribute restores it.
  ::SetConsoleTextAttribute(out, info.wAttributes);
}

bool UseChineseLocale() {
  // The Microsoft runtime names the GBK locale after its code page.
  const bool ok = std::setlocale(LC_ALL, "Chinese_China.936") != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  return ok;
}

}  // namespace platform
