/*
 * Implements the window fixture: a procedure that logs each message into a process-wide list
 * before handing it to the default procedure, one class registration per process, and queue
 * helpers built on removing peeks. SetUp creates the window, drains the queue and clears the log,
 * so a test sees nothing from window creation.
 */
#include "support/WindowFixture.h"

#include "support/PlatformServices.h"

using namespace platform;

namespace {

intptr_t RecordingProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  WindowFixture::SeenMessages().push_back({uMsg, wParam, lParam});
  return DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

}  // namespace

std::vector<WindowFixture::Seen>& WindowFixture::SeenMessages() {
  static std::vector<Seen> seen;
  return seen;
}

void WindowFixture::SetUpTestSuite() {
  static bool bRegistered = false;
  // Without the window service nothing is registered, and SetUp then skips the test.
  if (bRegistered || !HasService(Service::kWindow)) return;
  WindowClass wc;
  wc.style = ClassStyle::kDblClks;
  wc.lpfnWndProc = RecordingProc;
  wc.className = kClassName;
  ASSERT_TRUE(RegisterWindowClass(wc));
  bRegistered = true;
}

void WindowFixture::SetUp() {
  KORU_SKIP_WITHOUT(Service::kWindow);
  hWnd_ = CreateTopWindow(kClassName, "测试", Ws::kCaption | Ws::kSysMenu, 100, 100, 640, 520);
  ASSERT_NE(nullptr, hWnd_);
  Drain();
  SeenMessages().clear();
}

void WindowFixture::TearDown() {
  if (hWnd_) DestroyWindow(hWnd_);
  Drain();
}

void WindowFixture::Drain() {
  MSG m;
  while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove)) {
  }
}

std::vector<MSG> WindowFixture::TakeAll() {
  std::vector<MSG> out;
  MSG m;
  while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove)) out.push_back(m);
  return out;
}

std::vector<unsigned> WindowFixture::TakeAllNumbers() {
  std::vector<unsigned> numbers;
  for (const MSG& m : TakeAll()) numbers.push_back(m.message);
  return numbers;
}

std::vector<uintptr_t> WindowFixture::TakeWaitingChars() {
  std::vector<uintptr_t> bytes;
  MSG m;
  while (PeekMsg(&m, nullptr, Msg::kChar, Msg::kChar, Pm::kRemove)) bytes.push_back(m.wParam);
  return bytes;
}
