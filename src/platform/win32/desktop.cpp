#include "platform/desktop.h"

#include <windows.h>

#include <string>

#include "platform/charset.h"
#include "platform/window.h"
#include "platform/win32/window_win32.h"

namespace platform {

namespace {

// The desktop of the system's windows: boxes are the system's own, owned by
// the program's active window.
class WindowDesktop : public Desktop {
 public:
  int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                     const std::vector<MessageBoxButton>& /*buttons*/, int /*defaultId*/,
                     unsigned type) override {
    const std::u16string text = Utf8ToUtf16(textUtf8);
    const std::u16string caption = Utf8ToUtf16(captionUtf8);
    // The box types carry the system's own numbers (buttons, icon, default).
    return ::MessageBoxW(GetNativeWindow(GetActiveWindow()),
                         reinterpret_cast<const wchar_t*>(text.c_str()),
                         reinterpret_cast<const wchar_t*>(caption.c_str()), type);
  }

  WindowHandle ActiveWindow() override { return GetActiveWindow(); }

  void ShowWindow(WindowHandle window) override { platform::ShowWindow(window, Sw::kShow); }

  void ShowMouseCursor() override {
    // The display count of the cursor goes back up until it shows.
    for (int i = 0; i < 64 && ::ShowCursor(TRUE) < 0; ++i) {
    }
  }

  // The drawing device is Direct3D here: there is no OpenGL context.
  std::string OpenGLRendererString() override { return std::string(); }
};

}  // namespace

void InstallWindowDesktop() {
  static WindowDesktop desktop;
  InstallDesktop(&desktop);
}

}  // namespace platform

// Installed while the program's static objects are built, so boxes shown
// early in main already appear on the screen. Every program of the Windows
// build links this object (the build names this symbol as undefined), as
// nothing else refers to it.
extern "C" const bool koru_win32_window_desktop = [] {
  platform::InstallWindowDesktop();
  return true;
}();
