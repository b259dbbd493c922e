#include "platform/desktop.h"

#include <SDL.h>

#include "platform/msgbox.h"
#include "platform/window.h"

namespace platform {
namespace {

class SdlDesktop : public Desktop {
 public:
  int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                     const std::vector<MessageBoxButton>& buttons, int defaultId,
                     unsigned type) override {
    std::vector<SDL_MessageBoxButtonData> sdlButtons;
    for (const MessageBoxButton& b : buttons) {
      Uint32 flags = 0;
      if (b.id == defaultId) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (b.id == MbResult::kCancel || (buttons.size() == 1))
        flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      sdlButtons.push_back({flags, b.id, b.label});
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
      case Mb::kIconError: kind = SDL_MESSAGEBOX_ERROR; break;
      case Mb::kIconWarning: kind = SDL_MESSAGEBOX_WARNING; break;
      default: break;
    }
    SDL_MessageBoxData data{};
    data.flags = kind;
    data.window = nullptr;
    data.title = captionUtf8.c_str();
    data.message = textUtf8.c_str();
    data.numbuttons = static_cast<int>(sdlButtons.size());
    data.buttons = sdlButtons.data();
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return 0;
    // Closing the box with the window button answers like Escape would.
    if (chosen < 0) return buttons.size() == 1 ? MbResult::kOk : MbResult::kCancel;
    return chosen;
  }

  WindowHandle ActiveWindow() override { return GetActiveWindow(); }

  void ShowWindow(WindowHandle window) override { platform::ShowWindow(window, Sw::kShow); }

  void ShowMouseCursor() override {
    // Without a video subsystem there is no window and no cursor to show.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_ShowCursor(SDL_ENABLE);
  }

  std::string OpenGLRendererString() override {
    // Creating a context only to ask for its name would cost a window; the
    // renderer's context is used when it is current on this thread.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return std::string();
    using GetStringFn = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return std::string();
    const unsigned kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  }
};

// Installed while the program's static objects are built, so boxes shown
// early in main already appear on the screen.
const bool g_bInstalled = [] {
  static SdlDesktop desktop;
  InstallDesktop(&desktop);
  return true;
}();

}  // namespace
}  // namespace platform
