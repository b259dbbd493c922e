#include "netcheck/app/CNetChk_MainLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/window_sdl.h"

namespace {

using namespace platform;

std::vector<unsigned> g_vecProc;  // messages the window procedure got
std::vector<unsigned> g_vecRoot;  // messages the GUI root got directly

intptr_t TestProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  g_vecProc.push_back(uMsg);
  return DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

bool FakeRoot(unsigned uMsg, uintptr_t, intptr_t) {
  g_vecRoot.push_back(uMsg);
  return true;
}

class MainLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowClass wc;
    wc.lpfnWndProc = TestProc;
    wc.className = "KORULOOPTEST";
    ASSERT_TRUE(RegisterWindowClass(wc));
  }
  void SetUp() override {
    hWnd_ = CreateTopWindow("KORULOOPTEST", "t", Ws::kCaption, 0, 0, 64, 64);
    ASSERT_NE(nullptr, hWnd_);
    Pump(false);
  }
  void TearDown() override {
    DestroyWindow(hWnd_);
    MSG m;
    while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove)) {
    }
  }
  void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
  // Runs the loop's message step over everything waiting.
  void Pump(bool bHasRoot) {
    MSG m;
    while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove))
      CNetChk_MainLoop::HandleMessage(m, bHasRoot, FakeRoot);
    g_vecProc.clear();
    g_vecRoot.clear();
  }
  std::vector<unsigned> Step(bool bHasRoot) {
    std::vector<unsigned> taken;
    MSG m;
    while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove)) {
      taken.push_back(m.message);
      CNetChk_MainLoop::HandleMessage(m, bHasRoot, FakeRoot);
    }
    return taken;
  }
  WindowHandle hWnd_ = nullptr;
};

TEST_F(MainLoopTest, KeysWhileAltIsDownGoStraightToTheGuiRoot) {
  PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT);
  PushKey(true, SDL_SCANCODE_F4, SDLK_F4);
  PushKey(false, SDL_SCANCODE_F4, SDLK_F4);
  PushKey(false, SDL_SCANCODE_LALT, SDLK_LALT);
  Step(true);
  // Alt+F4 reached the root and was not dispatched, so the default
  // procedure never turned it into a close request.
  const std::vector<unsigned> rootExpected = {Msg::kSysKeyDown, Msg::kSysKeyDown, Msg::kSysKeyUp};
  EXPECT_EQ(rootExpected, g_vecRoot);
  // The Alt release comes when Alt is no longer down: it is dispatched.
  const std::vector<unsigned> procExpected = {Msg::kSysKeyUp};
  EXPECT_EQ(procExpected, g_vecProc);
  EXPECT_TRUE(IsWindow(hWnd_));
}

TEST_F(MainLoopTest, WithoutAGuiRootAltKeysAreDispatched) {
  PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT);
  PushKey(true, SDL_SCANCODE_X, SDLK_x);
  PushKey(false, SDL_SCANCODE_X, SDLK_x);
  PushKey(false, SDL_SCANCODE_LALT, SDLK_LALT);
  Step(false);
  EXPECT_TRUE(g_vecRoot.empty());
  const std::vector<unsigned> procExpected = {Msg::kSysKeyDown, Msg::kSysKeyDown, Msg::kSysKeyUp,
                                              Msg::kSysKeyUp};
  EXPECT_EQ(procExpected, g_vecProc);
}

TEST_F(MainLoopTest, OtherMessagesAreTranslatedAndDispatched) {
  PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN);
  PostMsg(hWnd_, Msg::kUser, 0, 0);
  Step(true);
  EXPECT_TRUE(g_vecRoot.empty());
  // Posted messages come first; the Enter character that translation posts
  // comes before the waiting key release.
  const std::vector<unsigned> procExpected = {Msg::kUser, Msg::kKeyDown, Msg::kChar, Msg::kKeyUp};
  EXPECT_EQ(procExpected, g_vecProc);
}

}  // namespace
