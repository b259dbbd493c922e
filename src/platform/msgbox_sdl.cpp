/*
 * Shows a message box through SDL, or answers one without showing it. The low four bits of type
 * pick the button set, bits 8..11 the default button and bits 4..7 the icon kind. An answer named
 * in KORU_MSGBOX_ANSWER, or a missing display, skips the box: the text is echoed to standard error
 * and the named or default button is returned. Otherwise the GBK texts become UTF-8, and each
 * button carries its IDxxx as its SDL button id, so the chosen id comes back directly. If SDL
 * cannot show the box, the echo and the default button are used instead.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/charset.h"

namespace platform {
namespace {

struct ButtonSpec {
  // The IDxxx returned for this button, also passed to SDL as the button id.
  int id;
  const char* name;   // the name KORU_MSGBOX_ANSWER uses
  const char* label;  // UTF-8 label shown on the button
};

// The button set for the low four bits of type, in the order the default-button index counts; any
// other value gives the single OK button.
std::vector<ButtonSpec> ButtonsOf(unsigned type) {
  switch (type & 0xF) {
    case MB_OKCANCEL:
      return {{IDOK, "ok", "OK"}, {IDCANCEL, "cancel", "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "abort", "Abort"}, {IDRETRY, "retry", "Retry"},
              {IDIGNORE, "ignore", "Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "yes", "Yes"}, {IDNO, "no", "No"}, {IDCANCEL, "cancel", "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "yes", "Yes"}, {IDNO, "no", "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "retry", "Retry"}, {IDCANCEL, "cancel", "Cancel"}};
    default:
      return {{IDOK, "ok", "OK"}};
  }
}

// Bits 8..11 of type give a zero-based index (0x100 gives 1, the second button); an index past the
// set falls back to the first button, so 0x200 on an OK/Cancel box answers OK.
int DefaultButton(const std::vector<ButtonSpec>& buttons, unsigned type) {
  size_t index = (type >> 8) & 0xF;
  if (index >= buttons.size()) index = 0;
  return buttons[index].id;
}

// A null text or caption counts as empty; the flush puts the line out before the program goes on
// or ends.
void EchoToStderr(const char* textGbk, const char* captionGbk) {
  std::string line = "[" + GbkToConsole(captionGbk ? captionGbk : "") + "] " +
                     GbkToConsole(textGbk ? textGbk : "") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// A dummy or offscreen SDL_VIDEODRIVER means no display even when X11 or Wayland is there;
// otherwise DISPLAY or WAYLAND_DISPLAY must be set.
bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

int MessageBox(WindowHandle /*owner*/, const char* textGbk, const char* captionGbk,
               unsigned type) {
  std::vector<ButtonSpec> buttons = ButtonsOf(type);
  const int defaultId = DefaultButton(buttons, type);

  // A set but empty answer counts as unset. Names match without regard to case, so YES answers a
  // Yes/No box; a name the box lacks, such as retry on a Yes/No box, gives the default button.
  if (const char* answer = std::getenv("KORU_MSGBOX_ANSWER"); answer && *answer) {
    EchoToStderr(textGbk, captionGbk);
    for (const ButtonSpec& b : buttons)
      if (SDL_strcasecmp(b.name, answer) == 0) return b.id;
    return defaultId;
  }
  if (!HasDisplay()) {
    EchoToStderr(textGbk, captionGbk);
    return defaultId;
  }

  std::string text = GbkToUtf8(textGbk ? textGbk : "");
  std::string caption = GbkToUtf8(captionGbk ? captionGbk : "");
  std::vector<SDL_MessageBoxButtonData> sdlButtons;
  for (const ButtonSpec& b : buttons) {
    Uint32 flags = 0;
    if (b.id == defaultId) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel, or the only button of a one-button box; Return picks the default
    // button.
    if (b.id == IDCANCEL || (buttons.size() == 1))
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    sdlButtons.push_back({flags, b.id, b.label});
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  // Only error and warning map to their own kinds; question, information and no icon all show as
  // information.
  switch (type & 0xF0) {
    case MB_ICONERROR: kind = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: kind = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData data{};
  data.flags = kind;
  data.window = nullptr;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(sdlButtons.size());
  data.buttons = sdlButtons.data();
  int chosen = 0;
  // When SDL cannot show the box, the answer is the same as on the path with no display.
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    EchoToStderr(textGbk, captionGbk);
    return defaultId;
  }
  // Closing the box with the window button answers like Escape would.
  if (chosen < 0) return buttons.size() == 1 ? IDOK : IDCANCEL;
  return chosen;
}

}  // namespace platform
