#include "platform/window.h"
#include "platform/sdl/window_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "support/PlainWindow.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

// One headless window per test (SDL's dummy video driver), fed SDL's events.
class WindowTest : public WindowFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowFixture::SetUpTestSuite();
  }
  void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
  void PushText(const char* utf8) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
  }
  void PushButton(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, PostedBeforeQuitBeforeInput) {
  PushText("a");
  PostQuitMessage(7);
  ASSERT_TRUE(PostMsg(hWnd_, Msg::kUser + 1, 11, 12));
  ASSERT_TRUE(PostMsg(hWnd_, Msg::kUser + 2, 0, 0));
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(4u, got.size());
  EXPECT_EQ(Msg::kUser + 1, got[0].message);
  EXPECT_EQ(11u, got[0].wParam);
  EXPECT_EQ(12, got[0].lParam);
  EXPECT_EQ(hWnd_, got[0].hwnd);
  EXPECT_EQ(Msg::kUser + 2, got[1].message);
  EXPECT_EQ(Msg::kQuit, got[2].message);
  EXPECT_EQ(7u, got[2].wParam);
  EXPECT_EQ(nullptr, got[2].hwnd);
  EXPECT_EQ(Msg::kChar, got[3].message);
}

TEST_F(WindowTest, TextArrivesAsOneGbkBytePerCharMessage) {
  PushKey(true, SDL_SCANCODE_A, SDLK_a);
  PushText(u8"中a");
  const std::vector<MSG> got = TakeAll();
  ASSERT_EQ(4u, got.size());
  EXPECT_EQ(Msg::kKeyDown, got[0].message);
  EXPECT_EQ(static_cast<uintptr_t>('A'), got[0].wParam);
  const uintptr_t expected[] = {0xD6, 0xD0, 'a'};  // GBK of 中, then a
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Msg::kChar, got[1 + i].message);
    EXPECT_EQ(expected[i], got[1 + i].wParam);
  }
}

TEST_F(WindowTest, FilterTakesAWaitingCharOutOfOrder) {
  PushKey(true, SDL_SCANCODE_B, SDLK_b);
  PushText(u8"中");
  PostMsg(hWnd_, Msg::kUser, 0, 0);
  EXPECT_EQ((std::vector<uintptr_t>{0xD6, 0xD0}), TakeWaitingChars());  // GBK of 中
  EXPECT_EQ((std::vector<unsigned>{Msg::kUser, Msg::kKeyDown}), TakeAllNumbers());
}

TEST_F(WindowTest, AltTurnsKeysIntoSystemKeys) {
  PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT);
  PushKey(true, SDL_SCANCODE_F, SDLK_f);
  PushKey(true, SDL_SCANCODE_F, SDLK_f, true);
  PushKey(false, SDL_SCANCODE_F, SDLK_f);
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
  const uint32_t l = static_cast<uint32_t>(m.lParam);
  EXPECT_EQ(1u, l & 0xFFFF);          // repeat count
  EXPECT_EQ(0x21u, (l >> 16) & 0xFF);  // scan code of F
  EXPECT_TRUE(l & (1u << 29));         // Alt context
  EXPECT_FALSE(l & (1u << 30));        // was up
  EXPECT_FALSE(l & (1u << 31));

  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));  // auto-repeat
  EXPECT_TRUE(static_cast<uint32_t>(m.lParam) & (1u << 30));

  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kSysKeyUp, m.message);
  EXPECT_TRUE(static_cast<uint32_t>(m.lParam) & (1u << 31));

  PushKey(false, SDL_SCANCODE_LALT, SDLK_LALT);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kSysKeyUp, m.message);
  EXPECT_FALSE(IsAltDown());

  PushKey(true, SDL_SCANCODE_F, SDLK_f);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kKeyDown, m.message);
  PushKey(false, SDL_SCANCODE_F, SDLK_f);
  Drain();
}

TEST_F(WindowTest, TranslateAddsControlCharacters) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    bool ctrl;
    int expectedChar;  // -1: none
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13}, {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, 8},
      {SDL_SCANCODE_TAB, SDLK_TAB, false, 9},        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
      {SDL_SCANCODE_C, SDLK_c, true, 3},             {SDL_SCANCODE_V, SDLK_v, true, 22},
      {SDL_SCANCODE_A, SDLK_a, true, 1},             {SDL_SCANCODE_LEFT, SDLK_LEFT, false, -1},
      {SDL_SCANCODE_C, SDLK_c, false, -1},  // printable text comes from text input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sym);
    if (c.ctrl) PushKey(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
    PushKey(true, c.scancode, c.sym);
    MSG m;
    while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove) && m.wParam == Vk::kControl) {
    }
    ASSERT_EQ(Msg::kKeyDown, m.message);
    EXPECT_EQ(c.expectedChar >= 0, TranslateMessage(&m));
    std::vector<MSG> chars = TakeAll();
    if (c.expectedChar < 0) {
      EXPECT_TRUE(chars.empty());
    } else {
      ASSERT_EQ(1u, chars.size());
      EXPECT_EQ(Msg::kChar, chars[0].message);
      EXPECT_EQ(static_cast<uintptr_t>(c.expectedChar), chars[0].wParam);
    }
    PushKey(false, c.scancode, c.sym);
    if (c.ctrl) PushKey(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
    Drain();
  }
}

TEST_F(WindowTest, MouseMessagesAreWin32PackedAndPrecededBySetCursor) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
  e.motion.x = 300;
  e.motion.y = 200;
  SDL_PushEvent(&e);
  PushButton(true, SDL_BUTTON_LEFT, 301, 202);
  PushButton(false, SDL_BUTTON_LEFT, 301, 202);
  PushButton(true, SDL_BUTTON_LEFT, 301, 202, 2);
  PushButton(true, SDL_BUTTON_RIGHT, 5, 6);

  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kMouseMove, m.message);
  EXPECT_EQ(300, GET_X_LPARAM(m.lParam));
  EXPECT_EQ(200, GET_Y_LPARAM(m.lParam));
  ASSERT_EQ(1u, SeenMessages().size());
  EXPECT_EQ(Msg::kSetCursor, SeenMessages()[0].msg);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(hWnd_), SeenMessages()[0].wParam);
  EXPECT_EQ(Ht::kClient, LoWord(static_cast<uintptr_t>(SeenMessages()[0].lParam)));
  EXPECT_EQ(Msg::kMouseMove, HiWord(static_cast<uintptr_t>(SeenMessages()[0].lParam)));

  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kLButtonDown, m.message);
  EXPECT_EQ(Mk::kLButton, m.wParam);
  EXPECT_EQ(301, GET_X_LPARAM(m.lParam));
  EXPECT_EQ(202, GET_Y_LPARAM(m.lParam));
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kLButtonUp, m.message);
  EXPECT_EQ(0u, m.wParam);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kLButtonDblClk, m.message);
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kRButtonDown, m.message);
  EXPECT_EQ(static_cast<uintptr_t>(Mk::kLButton | Mk::kRButton), m.wParam);
  EXPECT_EQ(5u, SeenMessages().size());
  PushButton(false, SDL_BUTTON_LEFT, 0, 0);
  PushButton(false, SDL_BUTTON_RIGHT, 0, 0);
  Drain();
}

// What the default procedure and stale handles do next is the same on both
// backends (window_common_test.cpp).
TEST_F(WindowTest, WindowManagerCloseIsAPostedClose) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(GetSdlWindow(hWnd_));
  SDL_PushEvent(&e);
  MSG m;
  ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  EXPECT_EQ(Msg::kClose, m.message);
  EXPECT_EQ(hWnd_, m.hwnd);
  DispatchMsg(&m);
  ASSERT_FALSE(SeenMessages().empty());
  EXPECT_EQ(Msg::kDestroy, SeenMessages().back().msg);
  EXPECT_FALSE(IsWindow(hWnd_));
}

TEST_F(WindowTest, TerminationSignalsBecomeACloseRequest) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::raise(sig);
    MSG m;
    ASSERT_TRUE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
    EXPECT_EQ(Msg::kClose, m.message);
    EXPECT_EQ(hWnd_, m.hwnd);
    EXPECT_FALSE(PeekMsg(&m, nullptr, 0, 0, Pm::kRemove));
  }
}

// The path of this test program, for the cases that run in a child of it;
// empty when it cannot be read.
std::string ThisProgram() {
  char szSelf[4096];
  const ssize_t n = readlink("/proc/self/exe", szSelf, sizeof szSelf - 1);
  return n > 0 ? std::string(szSelf, static_cast<size_t>(n)) : std::string();
}

// ---- placement under a real X server --------------------------------------------

// Where a window placed with SetWindowPos ends up once a renderer exists on
// it. The dummy video driver never re-creates windows, so this runs in a
// child process of this test program under a virtual X server (xvfb-run),
// where SDL switches the window to OpenGL by re-creating it.
struct PlacementCase {
  const char* szName;
  bool bShowFirst;  // SetWindowPos shows the window before the renderer comes
  bool bDevice;     // the drawing device, else the window service's own clear
};

const PlacementCase kPlacementCases[] = {
    {"ShownThenDevice", true, true},
    {"HiddenThenDevice", false, true},
    {"ShownThenClear", true, false},
};

// The child's side: one case, its result as the exit status.
int PlaceAndReport(const PlacementCase& c) {
  PlainWindow window(Ws::kCaption | Ws::kSysMenu, 100, 100, 640, 520);
  WindowHandle h = window.Handle();
  if (!h) return 11;
  SetWindowPos(h, 192, 124, 640, 520, c.bShowFirst ? unsigned(Swp::kShowWindow) : 0u);
  std::unique_ptr<RenderDevice> device;
  if (c.bDevice) {
    std::string error;
    device = RenderDevice::Create(h, 640, 520, &error);
    if (!device) return 12;
  } else {
    ClearWindow(h, 0xFF808080u);
  }
  ShowWindow(h, Sw::kShow);
  MSG m;
  for (int i = 0; i < 10; ++i) {
    while (PeekMsg(&m, nullptr, 0, 0, Pm::kRemove)) DispatchMsg(&m);
    SDL_Delay(20);
  }
  RECT rc;
  GetWindowRect(h, &rc);
  std::printf("placement %s: %d,%d\n", c.szName, rc.left, rc.top);
  return rc.left == 192 && rc.top == 124 ? 0 : 1;
}

TEST(WindowPlacement, RendererKeepsTheWindowWhereItWasPlaced) {
  if (const char* szCase = std::getenv("KORU_PLACEMENT_CASE")) {
    for (const PlacementCase& c : kPlacementCases)
      if (std::strcmp(c.szName, szCase) == 0) std::exit(PlaceAndReport(c));
    std::exit(20);
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string strSelf = ThisProgram();
  ASSERT_FALSE(strSelf.empty());
  for (const PlacementCase& c : kPlacementCases) {
    const std::string strCommand =
        std::string("xvfb-run -a -s '-screen 0 1024x768x24' env SDL_VIDEODRIVER=x11 "
                    "KORU_PLACEMENT_CASE=") +
        c.szName + " '" + strSelf + "' --gtest_filter=WindowPlacement.*";
    const int nStatus = std::system(strCommand.c_str());
    ASSERT_NE(nStatus, -1);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
        << c.szName << ": exit status " << (WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1);
  }
}

// ---- no display ----------------------------------------------------------------

// With no desktop display to reach, making a window fails, so that the
// program can say so, instead of SDL going on with its invisible
// "offscreen" driver and a window nobody can see or close. Runs in a child
// process: video starts once per process, and this one runs on the dummy
// driver.
TEST(WindowNoDisplay, CreatingAWindowFailsWithoutADisplay) {
  if (std::getenv("KORU_NO_DISPLAY_CASE")) {
    // Its own class: a class that cannot be registered must not pass for
    // a window that cannot be made.
    WindowClass wc;
    wc.lpfnWndProc = DefaultWindowProc;
    wc.className = "KORUNODISPLAY";
    if (!RegisterWindowClass(wc)) std::exit(10);
    WindowHandle h = CreateTopWindow("KORUNODISPLAY", "no display", Ws::kCaption, 0, 0, 64, 64);
    std::exit(h ? 1 : 0);
  }
  const std::string strSelf = ThisProgram();
  ASSERT_FALSE(strSelf.empty());
  // A local socket that nothing listens on; no Wayland either.
  const std::string strCommand =
      std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=unix:9999 "
                  "KORU_NO_DISPLAY_CASE=1 '") +
      strSelf + "' --gtest_filter=WindowNoDisplay.* > /dev/null 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  ASSERT_NE(nStatus, -1);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
      << "exit status " << (WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1);
}

}  // namespace
