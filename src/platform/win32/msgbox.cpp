#include "platform/msgbox.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/desktop.h"

namespace platform {

namespace {

using Button = MessageBoxButton;

// The buttons of a box type in their order on the box (MB_DEFBUTTONn counts in it).
std::vector<Button> ButtonsOf(unsigned type) {
  switch (type & 0xF) {
    case Mb::kOkCancel: return {{MbResult::kOk, "ok", "OK"}, {MbResult::kCancel, "cancel", "Cancel"}};
    case Mb::kAbortRetryIgnore:
      return {{MbResult::kAbort, "abort", "Abort"}, {MbResult::kRetry, "retry", "Retry"},
              {MbResult::kIgnore, "ignore", "Ignore"}};
    case Mb::kYesNoCancel:
      return {{MbResult::kYes, "yes", "Yes"}, {MbResult::kNo, "no", "No"},
              {MbResult::kCancel, "cancel", "Cancel"}};
    case Mb::kYesNo: return {{MbResult::kYes, "yes", "Yes"}, {MbResult::kNo, "no", "No"}};
    case Mb::kRetryCancel:
      return {{MbResult::kRetry, "retry", "Retry"}, {MbResult::kCancel, "cancel", "Cancel"}};
    default: return {{MbResult::kOk, "ok", "OK"}};
  }
}

int DefaultButton(const std::vector<Button>& buttons, unsigned type) {
  size_t index = (type >> 8) & 0xF;
  if (index >= buttons.size()) index = 0;
  return buttons[index].id;
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

void EchoToStderr(const char* textGbk, const char* captionGbk) {
  const std::string line = "[" + GbkToConsole(captionGbk ? captionGbk : "") + "] " +
                           GbkToConsole(textGbk ? textGbk : "") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The headless switch both builds honour (the tests' video driver): no box
// can be shown, the default answer is taken and echoed.
bool HeadlessRequested() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

int ShowMessageBox(WindowHandle /*owner*/, const char* textGbk, const char* captionGbk,
                   unsigned type) {
  const std::vector<Button> buttons = ButtonsOf(type);
  if (const char* answer = std::getenv("KORU_MSGBOX_ANSWER"); answer && *answer) {
    EchoToStderr(textGbk, captionGbk);
    for (const Button& b : buttons)
      if (SameName(b.name, answer)) return b.id;
    return DefaultButton(buttons, type);
  }
  const int defaultId = DefaultButton(buttons, type);
  // The desktop of the window service shows the system's box, owned by the
  // program's active window.
  if (!HeadlessRequested()) {
    const int chosen = GetDesktop().ShowMessageBox(GbkToUtf8(textGbk ? textGbk : ""),
                                                   GbkToUtf8(captionGbk ? captionGbk : ""),
                                                   buttons, defaultId, type);
    if (chosen != 0) return chosen;
  }
  EchoToStderr(textGbk, captionGbk);
  return defaultId;
}

}  // namespace platform
