// The window service of the Windows backend: the system's messages of a real
// window (posted to it as the system would) come out of the program's queue
// with the same numbers, packing and order as on the other backend.
#include "platform/window.h"
#include "platform/win32/window_win32.h"

#include <gtest/gtest.h>

#include <imm.h>

#include <string>
#include <vector>

#include "platform/text_input.h"
#include "support/WindowFixture.h"

// Inside the namespace, the program's names (MSG, RECT, PostQuitMessage...)
// come before the system's of the same name.
namespace platform {
namespace {

// The test window's system window, fed the system's messages.
class Win32WindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    native_ = GetNativeWindow(hWnd_);
    ASSERT_NE(nullptr, native_);
  }
  // Posts a message to the system window, as input from the system arrives.
  void Native(UINT message, WPARAM wParam, LPARAM lParam) {
    ASSERT_TRUE(::PostMessageW(native_, message, wParam, lParam));
  }
  HWND native_ = nullptr;
};

TEST_F(Win32WindowTest, GbkTitleBecomesTheSystemWindowsTitle) {
  wchar_t title[64] = {};
  ::GetWindowTextW(native_, title, 64);
  EXPECT_EQ(std::wstring(L"\u6d4b\u8bd5"), title);  // the GBK title in UTF-16
}

TEST_F(Win32WindowTest, PostedBeforeQuitBeforeInput) {
  Native(WM_CHAR, 'a', 1);
  PostQuitMessage(7);
  ASSERT_TRUE(PostMsg(hWnd_, Msg::kUser + 1, 11, 12));
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(Msg::kUser + 1, got[0].message);
  EXPECT_EQ(11u, got[0].wParam);
  EXPECT_EQ(12, got[0].lParam);
  EXPECT_EQ(Msg::kQuit, got[1].message);
  EXPECT_EQ(7u, got[1].wParam);
  EXPECT_EQ(Msg::kChar, got[2].message);
  EXPECT_EQ(static_cast<uintptr_t>('a'), got[2].wParam);
  EXPECT_EQ(hWnd_, got[2].hwnd);
}

// Typed text, from the keyboard or the input method, becomes one WM_CHAR per
// GBK byte; what GBK lacks and the system's control characters do not come.
TEST_F(Win32WindowTest, TypedTextArrivesAsGbkBytes) {
  struct Case {
    const char* szName;
    UINT message;
    std::vector<WPARAM> units;       // UTF-16 code units sent
    std::vector<uintptr_t> expected;  // WM_CHAR bytes taken
  };
  const Case cases[] = {
      {"keyboard character", WM_CHAR, {0x4E2D, 'a'}, {0xD6, 0xD0, 'a'}},
      {"input method character", WM_IME_CHAR, {0x6587}, {0xCE, 0xC4}},
      {"not in GBK", WM_CHAR, {0x0E01, 'b'}, {'b'}},
      {"surrogate pair", WM_CHAR, {0xD83D, 0xDE00}, {}},
      {"system control characters", WM_CHAR, {13, 8, 27, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    for (WPARAM unit : c.units) Native(c.message, unit, 1);
    std::vector<uintptr_t> got;
    for (const MSG& m : TakeAll()) {
      EXPECT_EQ(Msg::kChar, m.message);
      got.push_back(m.wParam);
    }
    EXPECT_EQ(c.expected, got);
  }
}

TEST_F(Win32WindowTest, FilterTakesAWaitingCharOutOfOrder) {
  Native(WM_KEYDOWN, VK_F5, 0x003F0001);  // a key that types nothing
  Native(WM_CHAR, 0x4E2D, 1);
  PostMsg(hWnd_, Msg::kUser, 0, 0);
  EXPECT_EQ((std::vector<uintptr_t>{0xD6, 0xD0}), TakeWaitingChars());  // GBK of 中
  EXPECT_EQ((std::vector<unsigned>{Msg::kUser, Msg::kKeyDown}), TakeAllNumbers());
  Native(WM_KEYUP, VK_F5, 0xC03F0001);
  Drain();
}

TEST_F(Win32WindowTest, KeysKeepTheirPackingAndTheKeyState) {
  // Alt (left) down, F with Alt, Alt up: system keys, as the system sends them.
  Native(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  Native(WM_SYSKEYDOWN, 'F', 0x20210001);
  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kSysKeyDown, m.message);
  EXPECT_EQ(Vk::kMenu, m.wParam);
  EXPECT_TRUE(IsAltDown());
  EXPECT_NE(0, GetAsyncKeyState(Vk::kLMenu) & 0x8000);
  EXPECT_EQ(0, GetAsyncKeyState(Vk::kRMenu) & 0x8000);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kSysKeyDown, m.message);
  EXPECT_EQ(static_cast<uintptr_t>('F'), m.wParam);
  EXPECT_EQ(0x20210001, m.lParam);
  Native(WM_SYSKEYUP, 'F', 0xE0210001);
  Native(WM_KEYUP, VK_MENU, 0xC0380001);
  Drain();
  EXPECT_FALSE(IsAltDown());

  // Ctrl+C: TranslateMessage of the program's queue adds the character 3.
  Native(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  Native(WM_KEYDOWN, 'C', 0x002E0001);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(static_cast<uintptr_t>(Vk::kControl), m.wParam);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(static_cast<uintptr_t>('C'), m.wParam);
  EXPECT_TRUE(TranslateMessage(&m));
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kChar, m.message);
  EXPECT_EQ(3u, m.wParam);
  Native(WM_KEYUP, 'C', 0xC02E0001);
  Native(WM_KEYUP, VK_CONTROL, 0xC01D0001);
  Drain();
  EXPECT_EQ(0, GetAsyncKeyState(Vk::kControl));
}

TEST_F(Win32WindowTest, MouseMessagesAreKeptPrecededBySetCursorAndCaptured) {
  Native(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
  Native(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(301, 202));
  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kMouseMove, m.message);
  EXPECT_EQ(300, GET_X_LPARAM(m.lParam));
  EXPECT_EQ(200, GET_Y_LPARAM(m.lParam));
  ASSERT_EQ(1u, SeenMessages().size());
  EXPECT_EQ(Msg::kSetCursor, SeenMessages()[0].msg);
  EXPECT_EQ(Ht::kClient, LoWord(static_cast<uintptr_t>(SeenMessages()[0].lParam)));
  EXPECT_EQ(Msg::kMouseMove, HiWord(static_cast<uintptr_t>(SeenMessages()[0].lParam)));

  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kLButtonDown, m.message);
  EXPECT_EQ(Mk::kLButton, m.wParam);
  EXPECT_EQ(301, GET_X_LPARAM(m.lParam));
  EXPECT_EQ(202, GET_Y_LPARAM(m.lParam));
  EXPECT_NE(0, GetAsyncKeyState(Vk::kLButton) & 0x8000);
  // A drag that leaves the window still ends with its release.
  EXPECT_EQ(native_, ::GetCapture());
  Native(WM_LBUTTONUP, 0, MAKELPARAM(-5, 700));
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kLButtonUp, m.message);
  EXPECT_EQ(-5, GET_X_LPARAM(m.lParam));
  EXPECT_EQ(nullptr, ::GetCapture());
  EXPECT_EQ(0, GetAsyncKeyState(Vk::kLButton));
}

// Closing through the frame, and the end of the session, ask the program to
// close; the program's default procedure then destroys the system window too.
// What stale handles do next is the same on both backends
// (window_common_test.cpp).
TEST_F(Win32WindowTest, CloseRequestsDestroyTheSystemWindow) {
  EXPECT_EQ(TRUE, ::SendMessageW(native_, WM_QUERYENDSESSION, 0, 0));
  Native(WM_CLOSE, 0, 0);
  std::vector<MSG> got = TakeAll();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(Msg::kClose, got[0].message);
  EXPECT_EQ(Msg::kClose, got[1].message);
  EXPECT_TRUE(IsWindow(hWnd_));
  DispatchMsg(&got[1]);
  ASSERT_FALSE(SeenMessages().empty());
  EXPECT_EQ(Msg::kDestroy, SeenMessages().back().msg);
  EXPECT_FALSE(IsWindow(hWnd_));
  EXPECT_FALSE(::IsWindow(native_));
  EXPECT_EQ(nullptr, GetNativeWindow(hWnd_));
  EXPECT_EQ(nullptr, WindowOfNative(native_));
  hWnd_ = nullptr;
}

TEST_F(Win32WindowTest, TextInputSwitchesTheInputMethodContext) {
  EnableTextInput(false);
  EXPECT_FALSE(IsTextInputEnabled());
  HIMC context = ::ImmGetContext(native_);
  EXPECT_EQ(nullptr, context);
  if (context) ::ImmReleaseContext(native_, context);
  EnableTextInput(true);
  EXPECT_TRUE(IsTextInputEnabled());
  context = ::ImmGetContext(native_);
  EXPECT_NE(nullptr, context);
  if (context) ::ImmReleaseContext(native_, context);
}

TEST_F(Win32WindowTest, ShownWindowIsActiveAndPaintingAsksForTheWholePicture) {
  ShowWindow(hWnd_, Sw::kShow);
  Drain();
  EXPECT_EQ(hWnd_, GetActiveWindow());
  TakeWindowExposed(hWnd_);
  EXPECT_FALSE(TakeWindowExposed(hWnd_));
  ::InvalidateRect(native_, nullptr, FALSE);
  Drain();
  EXPECT_TRUE(TakeWindowExposed(hWnd_));
}

}  // namespace
}  // namespace platform
