#include "platform/window.h"
#include "platform/sdl/window_sdl.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/charset.h"
#include "platform/common/frame_trace.h"
#include "platform/common/message_queue.h"
#include "platform/quit_signal.h"
#include "platform/sdl/window_keys.h"

namespace platform {

struct WindowImpl {
  SDL_Window* sdl = nullptr;
  WindowProc proc = nullptr;
  unsigned classStyle = 0;
  int classCursor = SysCursor::kArrow;
  uint32_t style = 0;
  bool alive = false;
  bool clearFailed = false;  // ClearWindow could not get a renderer
  bool exposed = true;       // the window system wants the picture again
};

namespace {

// All window state of the process, kept in one place, on the window's
// thread; the messages wait in the shared queue (common/message_queue.h).
struct WindowSystem {
  std::map<std::string, WindowClass> classes;
  WindowImpl* mainWindow = nullptr;
  WindowImpl* active = nullptr;
  bool eventsStarted = false;
  bool videoStarted = false;
  std::map<int, SDL_Cursor*> cursors;
};

WindowSystem& System() {
  static WindowSystem* system = new WindowSystem;  // lives until exit
  return *system;
}

// The event side of SDL, which also connects to the session bus (loading its
// library): everything before the display connection.
bool StartEvents() {
  WindowSystem& s = System();
  if (s.eventsStarted) return true;
  // Signals are the program's own business (they become WM_CLOSE); a click
  // that activates the window is also delivered, as on Windows.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A network check leaves the screen saver alone, as any window on Windows
  // does; SDL would otherwise hold it off over D-Bus from its start on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer draws into the window's surface; by default SDL
  // would put an OpenGL texture under that surface, which loads the GL
  // driver (with llvmpipe, a compiler and some 80 MB) and copies every frame
  // once more. The system's own framebuffer (XShm) shows the same pixels.
  // An environment variable of the same name still overrides this.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    errno = EIO;
    return false;
  }
  s.eventsStarted = true;
  return true;
}

bool StartVideo() {
  WindowSystem& s = System();
  if (s.videoStarted) return true;
  // Only a desktop's display: with none reachable SDL would go on with its
  // invisible "offscreen" driver, and the tool would run with no window to
  // see or close. SDL_VIDEODRIVER (dummy for headless runs) still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (!StartEvents() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    errno = EIO;
    return false;
  }
  s.videoStarted = true;
  return true;
}

bool Alive(WindowHandle h) { return h != nullptr && h->alive; }

WindowImpl* WindowOfEvent(uint32_t windowId) {
  WindowSystem& s = System();
  if (windowId != 0) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
      if (auto* impl = static_cast<WindowImpl*>(SDL_GetWindowData(w, "koru"))) return impl;
    }
  }
  return Alive(s.mainWindow) ? s.mainWindow : nullptr;
}

CMessageQueue& Queue() { return ProcessMessageQueue(); }

bool KeyDown(unsigned vk) { return Queue().Keys().IsDown(vk); }

void SetKey(unsigned vk, bool down) { Queue().Keys().Set(vk, down); }

uintptr_t MouseKeyFlags() {
  uintptr_t flags = 0;
  if (KeyDown(Vk::kLButton)) flags |= Mk::kLButton;
  if (KeyDown(Vk::kRButton)) flags |= Mk::kRButton;
  if (KeyDown(Vk::kMButton)) flags |= Mk::kMButton;
  if (KeyDown(Vk::kShift)) flags |= Mk::kShift;
  if (KeyDown(Vk::kControl)) flags |= Mk::kControl;
  return flags;
}

void QueueInput(WindowImpl* w, unsigned message, uintptr_t wParam, intptr_t lParam) {
  Queue().QueueInput(w, message, wParam, lParam);
}

void OnKeyEvent(const SDL_KeyboardEvent& e) {
  const KeyInfo key = KeyInfoFromSdl(e.keysym.scancode, e.keysym.sym);
  if (key.vk == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  const bool wasDown = KeyDown(key.specificVk);
  SetKey(key.specificVk, down);
  // Alt state after this event for the Alt key itself (its own press is a
  // system key), before it for other keys.
  const bool altHeld = key.vk == Vk::kMenu ? true : KeyDown(Vk::kMenu);
  const bool sys = (altHeld && !KeyDown(Vk::kControl)) || key.vk == Vk::kF10;
  unsigned message;
  if (down)
    message = sys ? Msg::kSysKeyDown : Msg::kKeyDown;
  else
    message = sys ? Msg::kSysKeyUp : Msg::kKeyUp;
  uint32_t lParam = 1u | (static_cast<uint32_t>(key.scanCode & 0xFF) << 16);
  if (key.extended) lParam |= 1u << 24;
  if (sys && altHeld) lParam |= 1u << 29;
  if (!down || wasDown) lParam |= 1u << 30;
  if (!down) lParam |= 1u << 31;
  QueueInput(WindowOfEvent(e.windowID), message, key.vk, static_cast<intptr_t>(lParam));
}

// Bytes of the UTF-8 sequence that starts with c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

// Typed text as GBK, character by character: a character that GBK lacks is
// dropped instead of arriving as question marks.
std::string TypedTextToGbk(const char* utf8) {
  std::string gbk;
  const size_t size = std::strlen(utf8);
  for (size_t i = 0; i < size;) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (i + length > size) length = size - i;
    const std::string one = Utf8ToGbk(std::string_view(utf8 + i, length));
    if (one.find('?') == std::string::npos || (length == 1 && utf8[i] == '?')) gbk += one;
    i += length;
  }
  return gbk;
}

void OnTextEvent(const SDL_TextInputEvent& e) {
  const std::string gbk = TypedTextToGbk(e.text);
  WindowImpl* w = WindowOfEvent(e.windowID);
  for (unsigned char c : gbk) QueueInput(w, Msg::kChar, c, 1);
}

unsigned ButtonVk(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return Vk::kLButton;
    case SDL_BUTTON_RIGHT: return Vk::kRButton;
    case SDL_BUTTON_MIDDLE: return Vk::kMButton;
    default: return 0;
  }
}

void OnButtonEvent(const SDL_MouseButtonEvent& e) {
  const unsigned vk = ButtonVk(e.button);
  if (vk == 0) return;
  WindowImpl* w = WindowOfEvent(e.windowID);
  Queue().SetMousePosition(e.x, e.y);
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  SetKey(vk, down);
  const unsigned base = vk == Vk::kLButton ? Msg::kLButtonDown
                        : vk == Vk::kRButton ? Msg::kRButtonDown
                                           : Msg::kMButtonDown;
  unsigned message = down ? base : base + 1;
  // Every second click of a series is a double click, as Windows counts.
  if (down && w && (w->classStyle & ClassStyle::kDblClks) && e.clicks >= 2 && e.clicks % 2 == 0)
    message = base + 2;
  QueueInput(w, message, MouseKeyFlags(), MakeLParam(e.x, e.y));
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  WindowSystem& s = System();
  WindowImpl* w = WindowOfEvent(e.windowID);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      if (w) PostMsg(w, Msg::kClose, 0, 0);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (w) w->exposed = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      s.active = w;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Queue().Keys().ReleaseAll();
      if (s.active == w) s.active = nullptr;
      break;
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& e) {
  CMessageQueue& queue = Queue();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKeyEvent(e.key);
      break;
    case SDL_TEXTINPUT:
      OnTextEvent(e.text);
      break;
    case SDL_MOUSEMOTION:
      queue.SetMousePosition(e.motion.x, e.motion.y);
      QueueInput(WindowOfEvent(e.motion.windowID), Msg::kMouseMove, MouseKeyFlags(),
                 MakeLParam(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnButtonEvent(e.button);
      break;
    case SDL_MOUSEWHEEL: {
      // The wheel carries screen coordinates, as on Windows.
      WindowImpl* w = WindowOfEvent(e.wheel.windowID);
      int wx = 0, wy = 0;
      if (w) SDL_GetWindowPosition(w->sdl, &wx, &wy);
      int delta = e.wheel.y * 120;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      const uintptr_t wParam =
          (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags();
      QueueInput(w, Msg::kMouseWheel, wParam, MakeLParam(queue.MouseX() + wx, queue.MouseY() + wy));
      break;
    }
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    default:
      // SDL_QUIT follows the close of the last window, which already posted
      // WM_CLOSE; the rest has no Windows counterpart the program uses.
      break;
  }
}

SDL_SystemCursor SdlCursorOf(int idc) {
  switch (idc) {
    case SysCursor::kIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SysCursor::kWait: return SDL_SYSTEM_CURSOR_WAIT;
    case SysCursor::kCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SysCursor::kSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SysCursor::kNo: return SDL_SYSTEM_CURSOR_NO;
    case SysCursor::kHand: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

void Borders(WindowHandle h, int* left, int* top, int* right, int* bottom) {
  *left = *top = *right = *bottom = 0;
  if (!Alive(h)) return;
  if (SDL_GetWindowBordersSize(h->sdl, top, left, bottom, right) != 0)
    *left = *top = *right = *bottom = 0;
}

// SDL's events for the shared queue.
class CSdlMessageSource : public IMessageSource {
 public:
  // Gathers what the window system has; the events are then translated one
  // at a time.
  void GatherEvents() override {
    if (System().videoStarted) SDL_PumpEvents();
  }
  bool TranslateNextEvent() override {
    if (!System().videoStarted) return false;
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    TranslateEvent(e);
    return true;
  }
  bool IsLiveWindow(WindowHandle hWnd) override { return Alive(hWnd); }
  WindowProc ProcOf(WindowHandle hWnd) override { return Alive(hWnd) ? hWnd->proc : nullptr; }
  int ClassCursorOf(WindowHandle hWnd) override {
    return Alive(hWnd) ? hWnd->classCursor : SysCursor::kArrow;
  }
  WindowHandle MainWindow() override {
    WindowImpl* w = System().mainWindow;
    return Alive(w) ? w : nullptr;
  }
  void SetStaleWindowError() override { errno = EINVAL; }
};

}  // namespace

IMessageSource& WindowMessageSource() {
  static auto* source = new CSdlMessageSource;  // lives until exit, as the queue does
  return *source;
}

// ---- window class and window -------------------------------------------------

bool StartMessageQueue() { return StartEvents(); }

bool RegisterWindowClass(const WindowClass& wc) {
  WindowSystem& s = System();
  if (wc.className.empty() || !wc.lpfnWndProc || s.classes.count(wc.className)) {
    errno = EINVAL;
    return false;
  }
  s.classes[wc.className] = wc;
  return true;
}

WindowHandle CreateTopWindow(const char* classNameGbk, const char* titleGbk, uint32_t style, int x,
                          int y, int outerWidth, int outerHeight) {
  WindowSystem& s = System();
  auto cls = s.classes.find(classNameGbk ? classNameGbk : "");
  if (cls == s.classes.end() || outerWidth <= 0 || outerHeight <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (!StartVideo()) return nullptr;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & Ws::kThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  if ((style & Ws::kCaption) != Ws::kCaption) flags |= SDL_WINDOW_BORDERLESS;
  const std::string title = GbkToUtf8(titleGbk ? titleGbk : "");
  // The frame is unknown until the window exists, so the outer size first
  // becomes the client size; the program measures the frame and resizes.
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, outerWidth, outerHeight, flags);
  if (!sdl) {
    errno = EIO;
    return nullptr;
  }
  auto* w = new WindowImpl;  // never freed: stale handles stay harmless
  w->sdl = sdl;
  w->proc = cls->second.lpfnWndProc;
  w->classStyle = cls->second.style;
  w->classCursor = cls->second.cursor;
  w->style = style;
  w->alive = true;
  SDL_SetWindowData(sdl, "koru", w);
  if (!Alive(s.mainWindow)) {
    s.mainWindow = w;
    CatchQuitSignals();
  }
  SendMsg(w, Msg::kCreate, 0, 0);
  if (style & Ws::kVisible) ShowWindow(w, Sw::kShow);
  return w;
}

bool DestroyWindow(WindowHandle hWnd) {
  if (!Alive(hWnd)) return false;
  WindowSystem& s = System();
  SendMsg(hWnd, Msg::kDestroy, 0, 0);
  hWnd->alive = false;
  if (SDL_Renderer* r = SDL_GetRenderer(hWnd->sdl)) SDL_DestroyRenderer(r);
  SDL_DestroyWindow(hWnd->sdl);
  hWnd->sdl = nullptr;
  if (s.active == hWnd) s.active = nullptr;
  Queue().ForgetWindow(hWnd);
  return true;
}

bool IsWindow(WindowHandle hWnd) { return Alive(hWnd); }

bool GetWindowRect(WindowHandle hWnd, RECT* rect) {
  if (!Alive(hWnd) || !rect) return false;
  int l, t, r, b, x, y, w, h;
  Borders(hWnd, &l, &t, &r, &b);
  SDL_GetWindowPosition(hWnd->sdl, &x, &y);
  SDL_GetWindowSize(hWnd->sdl, &w, &h);
  rect->left = x - l;
  rect->top = y - t;
  rect->right = x + w + r;
  rect->bottom = y + h + b;
  return true;
}

bool GetClientRect(WindowHandle hWnd, RECT* rect) {
  if (!Alive(hWnd) || !rect) return false;
  int w, h;
  SDL_GetWindowSize(hWnd->sdl, &w, &h);
  *rect = RECT{0, 0, w, h};
  return true;
}

bool SetWindowPos(WindowHandle hWnd, int x, int y, int outerWidth, int outerHeight,
                  unsigned flags) {
  if (!Alive(hWnd)) return false;
  int l, t, r, b;
  Borders(hWnd, &l, &t, &r, &b);
  if (!(flags & Swp::kNoSize)) {
    const int w = outerWidth - l - r;
    const int h = outerHeight - t - b;
    if (w > 0 && h > 0) SDL_SetWindowSize(hWnd->sdl, w, h);
  }
  if (!(flags & Swp::kNoMove)) SDL_SetWindowPosition(hWnd->sdl, x + l, y + t);
  if (flags & Swp::kShowWindow) ShowWindow(hWnd, Sw::kShow);
  return true;
}

bool ShowWindow(WindowHandle hWnd, int nCmdShow) {
  if (!Alive(hWnd)) return false;
  const bool wasVisible = (SDL_GetWindowFlags(hWnd->sdl) & SDL_WINDOW_SHOWN) != 0;
  if (nCmdShow == Sw::kHide) {
    SDL_HideWindow(hWnd->sdl);
    if (System().active == hWnd) System().active = nullptr;
    return wasVisible;
  }
  SDL_ShowWindow(hWnd->sdl);
  FrameTrace::WindowShown();
  if (nCmdShow == Sw::kShowMinimized) {
    SDL_MinimizeWindow(hWnd->sdl);
  } else {
    System().active = hWnd;  // showing a window activates it
  }
  return wasVisible;
}

bool UpdateWindow(WindowHandle hWnd) {
  if (!Alive(hWnd)) return false;
  SendMsg(hWnd, Msg::kPaint, 0, 0);
  return true;
}

int GetSystemMetrics(int nIndex) {
  if (nIndex != Sm::kCxScreen && nIndex != Sm::kCyScreen) return 0;
  if (!StartVideo()) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return nIndex == Sm::kCxScreen ? mode.w : mode.h;
}

WindowHandle GetActiveWindow() {
  WindowImpl* w = System().active;
  return Alive(w) ? w : nullptr;
}

bool FlashWindow(WindowHandle hWnd, unsigned count) {
  if (!Alive(hWnd)) return false;
  return SDL_FlashWindow(hWnd->sdl, SDL_FLASH_UNTIL_FOCUSED) == 0;
}

void SetCursor(int idcCursor) {
  WindowSystem& s = System();
  if (!s.videoStarted) return;
  if (idcCursor < 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& cursor = s.cursors[idcCursor];
  if (!cursor) cursor = SDL_CreateSystemCursor(SdlCursorOf(idcCursor));
  if (cursor) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

// ---- for the drawing backend -------------------------------------------------

SDL_Window* GetSdlWindow(WindowHandle hWnd) { return Alive(hWnd) ? hWnd->sdl : nullptr; }

bool TakeWindowExposed(WindowHandle hWnd) {
  if (!Alive(hWnd)) return false;
  const bool exposed = hWnd->exposed;
  hWnd->exposed = false;
  return exposed;
}

SDL_Renderer* CreateWindowRenderer(WindowHandle hWnd, bool bSoftware) {
  if (!Alive(hWnd)) return nullptr;
  SDL_Window* w = hWnd->sdl;
  int x, y, width, height;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &width, &height);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, bSoftware ? SDL_RENDERER_SOFTWARE : 0);
  int nowX, nowY, nowWidth, nowHeight;
  SDL_GetWindowPosition(w, &nowX, &nowY);
  SDL_GetWindowSize(w, &nowWidth, &nowHeight);
  if (nowWidth != width || nowHeight != height) SDL_SetWindowSize(w, width, height);
  if (nowX != x || nowY != y) SDL_SetWindowPosition(w, x, y);
  return r;
}

void ClearWindow(WindowHandle hWnd, uint32_t argb) {
  if (!Alive(hWnd) || hWnd->clearFailed) return;
  SDL_Renderer* r = SDL_GetRenderer(hWnd->sdl);
  if (!r) r = CreateWindowRenderer(hWnd, false);
  if (!r) {
    hWnd->clearFailed = true;  // no renderer on this system; stay quiet
    return;
  }
  SDL_SetRenderDrawColor(r, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                         (argb >> 24) & 0xFF);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
}

}  // namespace platform
