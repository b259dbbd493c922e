/*
 * Shows a message box and returns the id of the chosen button, where the low bits of type pick the
 * button set and the default. A non-empty answer variable in the environment chooses a button by
 * name without any dialog. Otherwise the desktop dialog is shown when a display seems present, and
 * the text is echoed to stderr with the default id when there is no display or the dialog returns
 * 0.
 */
#include "platform/msgbox.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/desktop.h"

namespace platform {
namespace {

std::vector<MessageBoxButton> ButtonsOf(unsigned type) {
  // The low four bits pick the button set; any other value falls back to a lone OK.
  switch (type & 0xF) {
    case Mb::kOkCancel:
      return {{MbResult::kOk, "ok", "OK"}, {MbResult::kCancel, "cancel", "Cancel"}};
    case Mb::kAbortRetryIgnore:
      return {{MbResult::kAbort, "abort", "Abort"}, {MbResult::kRetry, "retry", "Retry"},
              {MbResult::kIgnore, "ignore", "Ignore"}};
    case Mb::kYesNoCancel:
      return {{MbResult::kYes, "yes", "Yes"}, {MbResult::kNo, "no", "No"}, {MbResult::kCancel, "cancel", "Cancel"}};
    case Mb::kYesNo:
      return {{MbResult::kYes, "yes", "Yes"}, {MbResult::kNo, "no", "No"}};
    case Mb::kRetryCancel:
      return {{MbResult::kRetry, "retry", "Retry"}, {MbResult::kCancel, "cancel", "Cancel"}};
    default:
      return {{MbResult::kOk, "ok", "OK"}};
  }
}

int DefaultButton(const std::vector<MessageBoxButton>& buttons, unsigned type) {
  // Bits 8 to 11 give the default's index, e.g. 0x100 selects the second button; an index past the
  // set falls back to the first.
  size_t index = (type >> 8) & 0xF;
  if (index >= buttons.size()) index = 0;
  return buttons[index].id;
}

void EchoToStderr(const char* textGbk, const char* captionGbk) {
  std::string line = "[" + GbkToConsole(captionGbk ? captionGbk : "") + "] " +
                     GbkToConsole(textGbk ? textGbk : "") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A dummy or offscreen video driver counts as no display even when DISPLAY is set.
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

int ShowMessageBox(WindowHandle /*owner*/, const char* textGbk, const char* captionGbk,
               unsigned type) {
  std::vector<MessageBoxButton> buttons = ButtonsOf(type);
  const int defaultId = DefaultButton(buttons, type);

  if (const char* answer = std::getenv("KORU_MSGBOX_ANSWER"); answer && *answer) {
    EchoToStderr(textGbk, captionGbk);
    for (const MessageBoxButton& b : buttons)
      if (strcasecmp(b.name, answer) == 0) return b.id;
    return defaultId;
  }
  if (HasDisplay()) {
    int chosen = GetDesktop().ShowMessageBox(GbkToUtf8(textGbk ? textGbk : ""),
                                             GbkToUtf8(captionGbk ? captionGbk : ""), buttons,
                                             defaultId, type);
    // A result of 0 counts as no choice and falls through to the stderr echo.
    if (chosen != 0) return chosen;
  }
  EchoToStderr(textGbk, captionGbk);
  return defaultId;
}

}  // namespace platform
