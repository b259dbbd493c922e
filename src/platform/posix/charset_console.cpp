#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "platform/charset.h"

namespace platform {
namespace {

// The terminal colour of a console text attribute: the red, green and blue
// bits map onto the ANSI colour number, the intensity bit onto the bright
// range (0x0C light red -> 91, 0x07 grey -> 37).
void SetTerminalColour(unsigned attribute) {
  const unsigned ansi = ((attribute & 0x4) ? 1u : 0u) | ((attribute & 0x2) ? 2u : 0u) |
                        ((attribute & 0x1) ? 4u : 0u);
  std::printf("\033[%um", ((attribute & 0x8) ? 90u : 30u) + ansi);
}

}  // namespace

void WriteConsoleText(std::string_view gbk, unsigned attribute) {
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  const std::string text = GbkToConsole(gbk);
  if (terminal) SetTerminalColour(attribute);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The previous attribute comes back after the text, as the caller of
  // SetConsoleTextAttribute restores it.
  if (terminal) std::fputs("\033[0m", stdout);
  std::fflush(stdout);
}

bool UseChineseLocale() {
  const bool ok = std::setlocale(LC_ALL, "zh_CN.GBK") || std::setlocale(LC_ALL, "zh_CN.gbk");
  std::setlocale(LC_NUMERIC, "C");
  return ok;
}

}  // namespace platform
