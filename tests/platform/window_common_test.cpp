// The window service's behaviour that does not depend on the window system
// behind it: placement by the outer rectangle, the program's own queue and
// the default window procedure, and harmless stale handles. Runs on both
// backends; the tests of each backend's input are beside it.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/WindowFixture.h"

namespace {

using namespace platform;

using WindowCommonTest = WindowFixture;

TEST_F(WindowCommonTest, OuterRectangleSizesTheClientArea) {
  RECT rcWindow, rcClient;
  ASSERT_TRUE(GetWindowRect(hWnd_, &rcWindow));
  ASSERT_TRUE(GetClientRect(hWnd_, &rcClient));
  const int border = (rcWindow.right - rcWindow.left - rcClient.right) / 2;
  const int caption = rcWindow.bottom - rcWindow.top - rcClient.bottom - border;
  ASSERT_TRUE(SetWindowPos(hWnd_, 10, 20, 640 + 2 * border, 520 + caption + border, 0));
  ASSERT_TRUE(GetClientRect(hWnd_, &rcClient));
  EXPECT_EQ(640, rcClient.right);
  EXPECT_EQ(520, rcClient.bottom);
  EXPECT_GT(GetSystemMetrics(Sm::kCxScreen), 0);
  EXPECT_GT(GetSystemMetrics(Sm::kCyScreen), 0);
}

TEST_F(WindowCommonTest, PeekWithoutRemovingLeavesTheMessage) {
  PostMsg(hWnd_, Msg::kUser, 1, 0);
  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kNoRemove));
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kUser, m.message);
  EXPECT_FALSE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
}

TEST_F(WindowCommonTest, SendCallsTheProcedureAtOnce) {
  EXPECT_EQ(0, SendMsg(hWnd_, Msg::kUser + 5, 1, 2));
  ASSERT_EQ(1u, SeenMessages().size());
  EXPECT_EQ(Msg::kUser + 5, SeenMessages()[0].msg);
  MSG m;
  EXPECT_FALSE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
}

// Alt+F4 reaches the program as a system key; unless the program keeps it,
// the default procedure asks the window to close.
TEST_F(WindowCommonTest, DefaultProcedureTurnsAltF4IntoAClose) {
  EXPECT_EQ(0, SendMsg(hWnd_, Msg::kSysKeyDown, Vk::kF4, 0x203E0001));
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(Msg::kClose, got[0].message);
  EXPECT_EQ(hWnd_, got[0].hwnd);
  EXPECT_TRUE(IsWindow(hWnd_));
}

TEST_F(WindowCommonTest, CloseDestroysAndStaleHandlesAreHarmless) {
  ASSERT_TRUE(PostMsg(hWnd_, Msg::kClose, 0, 0));
  ASSERT_TRUE(PostMsg(hWnd_, Msg::kUser, 0, 0));
  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kClose, m.message);
  DispatchMsg(&m);  // the default procedure destroys the window
  ASSERT_FALSE(SeenMessages().empty());
  EXPECT_EQ(Msg::kDestroy, SeenMessages().back().msg);
  EXPECT_FALSE(IsWindow(hWnd_));
  EXPECT_FALSE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));  // what waited for it went with it
  EXPECT_EQ(0, SendMsg(hWnd_, Msg::kUser, 0, 0));
  EXPECT_EQ(0, DispatchMsg(&m));
  EXPECT_FALSE(PostMsg(hWnd_, Msg::kUser, 0, 0));
  EXPECT_FALSE(FlashWindow(hWnd_, 10));
  EXPECT_EQ(nullptr, GetActiveWindow());
  EXPECT_EQ(0, SendMsg(nullptr, Msg::kDestroy, 0, 0));
  EXPECT_FALSE(FlashWindow(nullptr, 10));
  hWnd_ = nullptr;
}

}  // namespace
