// What every fuzz target shares: the log and the message boxes kept quiet
// (nothing written to a file or the console, so a run measures the reader and
// nothing else).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"

// Answers every box at once without showing or printing it: Ignore where the
// box offers it (a kernel box about bad input), else its default button.
class QuietDesktop : public platform::Desktop {
 public:
  int ShowMessageBox(const std::string&, const std::string&,
                     const std::vector<platform::MessageBoxButton>& buttons, int defaultId,
                     unsigned) override {
    for (const platform::MessageBoxButton& button : buttons)
      if (button.id == platform::MbResult::kIgnore) return button.id;
    return defaultId;
  }
  platform::WindowHandle ActiveWindow() override { return nullptr; }
  void ShowWindow(platform::WindowHandle) override {}
  void ShowMouseCursor() override {}
  std::string OpenGLRendererString() override { return ""; }
};

// A box reaches the desktop only when the program has a display and no
// automatic answer is set; the quiet desktop then answers it. The display
// name is never opened: nothing here starts the screen.
inline void QuietBoxes() {
  static QuietDesktop desktop;
  platform::InstallDesktop(&desktop);
  unsetenv("KORU_MSGBOX_ANSWER");
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", "koru-fuzz-quiet-desktop", 1);
}

inline void QuietLog() {
  CKEKernal_Log& log = CKEKernal_Log::Get();
  log.SetFileLevel(6);
  log.SetDisplayLevel(6);
  QuietBoxes();
}

inline std::string BytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
