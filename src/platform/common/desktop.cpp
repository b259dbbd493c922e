#include "platform/desktop.h"

namespace platform {
namespace {

class DesktopWithoutScreen : public Desktop {
 public:
  int ShowMessageBox(const std::string&, const std::string&, const std::vector<MessageBoxButton>&,
                     int, unsigned) override {
    return 0;
  }
  WindowHandle ActiveWindow() override { return nullptr; }
  void ShowWindow(WindowHandle) override {}
  void ShowMouseCursor() override {}
  std::string OpenGLRendererString() override { return std::string(); }
};

// Constant-initialised, so a desktop installed by another file's static
// initialiser is never overwritten by this one's.
Desktop* g_pInstalled = nullptr;

}  // namespace

Desktop& GetDesktop() {
  static DesktopWithoutScreen withoutScreen;
  return g_pInstalled ? *g_pInstalled : withoutScreen;
}

void InstallDesktop(Desktop* desktop) { g_pInstalled = desktop; }

}  // namespace platform
