/*
 * Creates a top-level window whose procedure passes every message to the default handler. It
 * registers the window class on first use and destroys the window with the object.
 */
#include "support/PlainWindow.h"

namespace {

constexpr const char* kClassName = "KORUPLAINWND";

intptr_t PlainProc(platform::WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  return platform::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

// The class is registered once for the whole test program.
bool RegisterPlainClass() {
  // A static local, so registration runs once. A failed registration is not retried, and every
  // later window stays null.
  static const bool s_bRegistered = [] {
    platform::WindowClass wc;
    wc.lpfnWndProc = PlainProc;
    wc.className = kClassName;
    return platform::RegisterWindowClass(wc);
  }();
  return s_bRegistered;
}

}  // namespace

PlainWindow::PlainWindow(uint32_t dwStyle, int nX, int nY, int nWidth, int nHeight) {
  if (RegisterPlainClass())
    m_hWnd = platform::CreateTopWindow(kClassName, "plain", dwStyle, nX, nY, nWidth, nHeight);
}

PlainWindow::~PlainWindow() {
  if (m_hWnd) platform::DestroyWindow(m_hWnd);
}
