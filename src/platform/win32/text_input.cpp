#include "platform/text_input.h"

#include <windows.h>
#include <imm.h>

#include <atomic>

#include "platform/win32/window_win32.h"

namespace platform {

namespace {
// On, as the system starts a window with its input method context.
std::atomic<bool> g_bTextInput{true};
}  // namespace

void EnableTextInput(bool bOn) {
  g_bTextInput.store(bOn);
  HWND hwnd = GetNativeWindow(GetMainWindow());
  if (!hwnd) return;  // applied when the main window is made
  // Without a context the input method stays out of the window; its
  // default context comes back with IACE_DEFAULT.
  if (bOn)
    ::ImmAssociateContextEx(hwnd, nullptr, IACE_DEFAULT);
  else
    ::ImmAssociateContext(hwnd, nullptr);
}

bool IsTextInputEnabled() { return g_bTextInput.load(); }

}  // namespace platform
