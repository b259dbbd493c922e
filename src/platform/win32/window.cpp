#include "platform/window.h"

#include <windows.h>
#include <imm.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/common/frame_trace.h"
#include "platform/quit_signal.h"
#include "platform/text_input.h"
#include "platform/win32/window_win32.h"

// The program's window on the system's own windows. The system's messages
// are taken one at a time from the thread's queue and turned into the
// messages of the program's queue (the same queue and retrieval order as on
// the other backend): input keeps its system numbers and packing, typed
// text is turned into GBK bytes, closing becomes a posted WM_CLOSE, and
// painting only marks the picture for drawing again.

namespace platform {

struct WindowImpl {
  HWND hwnd = nullptr;
  WindowProc proc = nullptr;
  unsigned classStyle = 0;
  int classCursor = SysCursor::kArrow;
  uint32_t style = 0;
  bool alive = false;
  bool exposed = true;  // the window system wants the picture again
};

namespace {

// All window and queue state of the process, kept in one place. The posted
// queue and the quit flag may be touched from any thread (under the mutex);
// everything else belongs to the window's thread.
struct WindowSystem {
  std::mutex postedMutex;
  std::deque<MSG> posted;
  bool quitPending = false;
  int quitCode = 0;

  std::deque<MSG> input;
  std::map<std::string, WindowClass> classes;
  WindowImpl* mainWindow = nullptr;
  bool keys[256] = {};
  int mouseX = 0;
  int mouseY = 0;
};

WindowSystem& System() {
  static WindowSystem* system = new WindowSystem;  // lives until exit
  return *system;
}

const wchar_t* const kNativeClassPrefix = L"KORU.";

bool Alive(WindowHandle h) { return h != nullptr && h->alive; }

std::wstring Wide(const std::string& gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

bool KeyDown(unsigned vk) { return System().keys[vk & 0xFF]; }

void SetKey(unsigned vk, bool down) {
  WindowSystem& s = System();
  s.keys[vk & 0xFF] = down;
  s.keys[VK_SHIFT] = s.keys[VK_LSHIFT] || s.keys[VK_RSHIFT];
  s.keys[VK_CONTROL] = s.keys[VK_LCONTROL] || s.keys[VK_RCONTROL];
  s.keys[VK_MENU] = s.keys[VK_LMENU] || s.keys[VK_RMENU];
}

MSG MakeMessage(WindowHandle hWnd, unsigned message, uintptr_t wParam, intptr_t lParam) {
  const WindowSystem& s = System();
  MSG m;
  m.hwnd = hWnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.ptX = s.mouseX;
  m.ptY = s.mouseY;
  return m;
}

void QueueInput(WindowImpl* w, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (Alive(w)) System().input.push_back(MakeMessage(w, message, wParam, lParam));
}

// The side of a Shift, Ctrl or Alt key: the key state keeps both sides.
unsigned SpecificVk(unsigned vk, LPARAM lParam) {
  const bool extended = (lParam & (1 << 24)) != 0;
  switch (vk) {
    case VK_SHIFT: {
      const UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
      const UINT side = ::MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX);
      return side == VK_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    }
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

void OnKey(WindowImpl* w, UINT message, WPARAM wParam, LPARAM lParam) {
  const unsigned vk = static_cast<unsigned>(wParam) & 0xFF;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  SetKey(SpecificVk(vk, lParam), down);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) SetKey(vk, down);
  QueueInput(w, message, wParam, lParam);
}

// Typed text as GBK bytes, one WM_CHAR each: a character that GBK lacks is
// dropped instead of arriving as a question mark. The control characters
// come from TranslateMessage of the program's queue, as on the other
// backend, so the system's own are left out here.
void QueueTypedText(WindowImpl* w, const std::u16string& text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;
    const std::string gbk = Utf16ToGbk(std::u16string(1, c));
    if (gbk.empty() || (gbk == "?" && c != u'?')) continue;
    for (unsigned char b : gbk) QueueInput(w, Msg::kChar, b, 1);
  }
}

// The finished text of the input method's composition.
void OnImeComposition(WindowImpl* w, HWND hwnd) {
  HIMC context = ::ImmGetContext(hwnd);
  if (!context) return;
  const LONG bytes = ::ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    std::u16string text(static_cast<size_t>(bytes) / sizeof(char16_t), u'\0');
    ::ImmGetCompositionStringW(context, GCS_RESULTSTR, &text[0], static_cast<DWORD>(bytes));
    QueueTypedText(w, text);
  }
  ::ImmReleaseContext(hwnd, context);
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

unsigned ButtonVk(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return VK_MBUTTON;
    default: return 0;
  }
}

// Mouse messages keep their packing. A pressed button captures the mouse, so
// a drag that leaves the window still ends with its release.
void OnMouse(WindowImpl* w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& s = System();
  if (message != WM_MOUSEWHEEL) {
    s.mouseX = GET_X_LPARAM(lParam);
    s.mouseY = GET_Y_LPARAM(lParam);
  }
  if (const unsigned vk = ButtonVk(message)) {
    const bool down = IsButtonDown(message);
    SetKey(vk, down);
    if (down) {
      ::SetCapture(hwnd);
    } else if (!KeyDown(VK_LBUTTON) && !KeyDown(VK_RBUTTON) && !KeyDown(VK_MBUTTON)) {
      ::ReleaseCapture();
    }
  }
  QueueInput(w, message, wParam, lParam);
}

void OnFocusLost(WindowImpl* w) {
  // Keys released while another window has the focus are never seen, so
  // nothing may stay held (a stuck Alt would divert every key).
  std::memset(System().keys, 0, sizeof System().keys);
  if (::GetCapture() == w->hwnd) ::ReleaseCapture();
}

LRESULT CALLBACK NativeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* w = reinterpret_cast<WindowImpl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!Alive(w)) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // System keys stay with the program: Alt and F10 would otherwise open
      // the window menu and hold the message loop.
      OnKey(w, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      QueueTypedText(w, std::u16string(1, static_cast<char16_t>(wParam)));
      return 0;
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      return 0;
    case WM_IME_CHAR:
      QueueTypedText(w, std::u16string(1, static_cast<char16_t>(wParam)));
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        OnImeComposition(w, hwnd);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      OnMouse(w, hwnd, message, wParam, lParam);
      return 0;
    case WM_SETCURSOR:
      // The program chooses the cursor of the client area before each mouse
      // message it takes; the frame keeps the system's.
      if (LOWORD(lParam) == HTCLIENT) return TRUE;
      break;
    case WM_KILLFOCUS:
      OnFocusLost(w);
      break;
    case WM_CLOSE:
      PostMsg(w, Msg::kClose, 0, 0);
      return 0;
    case WM_QUERYENDSESSION:
      // The session ends: the program quits through its normal path.
      PostMsg(w, Msg::kClose, 0, 0);
      return TRUE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(hwnd, &paint);
      ::EndPaint(hwnd, &paint);
      w->exposed = true;
      return 0;
    }
    case WM_SIZE:
    case WM_SHOWWINDOW:
      w->exposed = true;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void TakeCloseSignals() {
  WindowSystem& s = System();
  if (!Alive(s.mainWindow)) return;
  if (TakeQuitSignal() != 0) PostMsg(s.mainWindow, Msg::kClose, 0, 0);
}

// Takes the next waiting message of the system's queue and hands it to its
// window; false when none waits. Messages are taken one at a time, only
// when the program's queue has nothing that answers, so the key state
// follows the messages the program has been given.
bool PumpOneEvent() {
  ::MSG native;
  if (!::PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE)) return false;
  if (native.message == WM_QUIT) return true;  // the program's quit is its own
  ::TranslateMessage(&native);
  ::DispatchMessageW(&native);
  return true;
}

bool Matches(const MSG& m, WindowHandle hWnd, unsigned filterMin, unsigned filterMax) {
  if (hWnd && m.hwnd != hWnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

bool IsCursorMessage(unsigned message) {
  return message >= Msg::kMouseFirst && message <= Msg::kMButtonDblClk;
}

// Retrieval order of the queue: posted messages, the quit message, input.
bool TakeQueued(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
                bool remove) {
  WindowSystem& s = System();
  {
    std::lock_guard<std::mutex> lock(s.postedMutex);
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
      if (!Matches(*it, hWnd, filterMin, filterMax)) continue;
      *msg = *it;
      if (remove) s.posted.erase(it);
      return true;
    }
    const bool quitWanted =
        (filterMin == 0 && filterMax == 0) || (Msg::kQuit >= filterMin && Msg::kQuit <= filterMax);
    if (s.quitPending && quitWanted && hWnd == nullptr) {
      *msg = MSG();
      msg->message = Msg::kQuit;
      msg->wParam = static_cast<uintptr_t>(s.quitCode);
      msg->time = GetTickCount();
      if (remove) s.quitPending = false;
      return true;
    }
  }
  for (auto it = s.input.begin(); it != s.input.end(); ++it) {
    if (!Matches(*it, hWnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) {
      s.input.erase(it);
      // The cursor is chosen for every mouse message before the program sees it.
      if (IsCursorMessage(msg->message))
        SendMsg(msg->hwnd, Msg::kSetCursor, reinterpret_cast<uintptr_t>(msg->hwnd),
                MakeLParam(Ht::kClient, static_cast<int>(msg->message)));
    }
    return true;
  }
  return false;
}

std::wstring NativeClassName(const std::string& classNameGbk) {
  return kNativeClassPrefix + Wide(classNameGbk);
}

// The tool's icon from the program's resources (id 1), else the system's.
HICON ProgramIcon(int size) {
  HANDLE icon = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size,
                             size, LR_DEFAULTCOLOR);
  if (icon) return static_cast<HICON>(icon);
  return ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

bool RegisterNativeClass(const WindowClass& wc) {
  const std::wstring name = NativeClassName(wc.className);
  WNDCLASSEXW native{};
  native.cbSize = sizeof native;
  native.style = wc.style & (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  native.lpfnWndProc = NativeProc;
  native.hInstance = ::GetModuleHandleW(nullptr);
  native.hIcon = ProgramIcon(::GetSystemMetrics(SM_CXICON));
  native.hIconSm = ProgramIcon(::GetSystemMetrics(SM_CXSMICON));
  native.hCursor = nullptr;  // chosen by the program (WM_SETCURSOR)
  native.hbrBackground = nullptr;
  native.lpszClassName = name.c_str();
  return ::RegisterClassExW(&native) != 0;
}

}  // namespace

// ---- for the other services of this backend ------------------------------------

HWND GetNativeWindow(WindowHandle hWnd) { return Alive(hWnd) ? hWnd->hwnd : nullptr; }

WindowHandle WindowOfNative(HWND hwnd) {
  if (!hwnd) return nullptr;
  wchar_t className[256];
  if (::GetClassNameW(hwnd, className, 256) == 0 ||
      std::wcsncmp(className, kNativeClassPrefix, std::wcslen(kNativeClassPrefix)) != 0)
    return nullptr;
  auto* w = reinterpret_cast<WindowImpl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return Alive(w) ? w : nullptr;
}

WindowHandle GetMainWindow() {
  WindowImpl* w = System().mainWindow;
  return Alive(w) ? w : nullptr;
}

void MarkWindowExposed(WindowHandle hWnd) {
  if (Alive(hWnd)) hWnd->exposed = true;
}

// ---- window class and window -------------------------------------------------

bool StartMessageQueue() {
  // The first look at the queue makes it.
  ::MSG native;
  ::PeekMessageW(&native, nullptr, 0, 0, PM_NOREMOVE);
  return true;
}

bool RegisterWindowClass(const WindowClass& wc) {
  WindowSystem& s = System();
  if (wc.className.empty() || !wc.lpfnWndProc || s.classes.count(wc.className)) {
    ::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return false;
  }
  if (!RegisterNativeClass(wc)) return false;
  s.classes[wc.className] = wc;
  return true;
}

WindowHandle CreateTopWindow(const char* classNameGbk, const char* titleGbk, uint32_t style, int x,
                             int y, int outerWidth, int outerHeight) {
  WindowSystem& s = System();
  auto cls = s.classes.find(classNameGbk ? classNameGbk : "");
  if (cls == s.classes.end() || outerWidth <= 0 || outerHeight <= 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* w = new WindowImpl;  // never freed: stale handles stay harmless
  w->proc = cls->second.lpfnWndProc;
  w->classStyle = cls->second.style;
  w->classCursor = cls->second.cursor;
  w->style = style;
  w->alive = true;
  // The style numbers are the system's own; the window is shown by the
  // program (ShowWindow), so it starts hidden here.
  const std::wstring className = NativeClassName(cls->first);
  const std::wstring title = Wide(titleGbk ? titleGbk : "");
  w->hwnd = ::CreateWindowExW(0, className.c_str(), title.c_str(), style & ~Ws::kVisible, x, y,
                              outerWidth, outerHeight, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), w);
  if (!w->hwnd) {
    w->alive = false;
    return nullptr;
  }
  if (!Alive(s.mainWindow)) {
    s.mainWindow = w;
    CatchQuitSignals();
  }
  EnableTextInput(IsTextInputEnabled());
  SendMsg(w, Msg::kCreate, 0, 0);
  if (style & Ws::kVisible) ShowWindow(w, Sw::kShow);
  return w;
}

bool DestroyWindow(WindowHandle hWnd) {
  if (!Alive(hWnd)) return false;
  WindowSystem& s = System();
  SendMsg(hWnd, Msg::kDestroy, 0, 0);
  hWnd->alive = false;
  ::DestroyWindow(hWnd->hwnd);
  hWnd->hwnd = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.postedMutex);
    for (auto it = s.posted.begin(); it != s.posted.end();)
      it = it->hwnd == hWnd ? s.posted.erase(it) : it + 1;
  }
  for (auto it = s.input.begin(); it != s.input.end();)
    it = it->hwnd == hWnd ? s.input.erase(it) : it + 1;
  return true;
}

bool IsWindow(WindowHandle hWnd) { return Alive(hWnd); }

bool GetWindowRect(WindowHandle hWnd, RECT* rect) {
  ::RECT native;
  if (!Alive(hWnd) || !rect || !::GetWindowRect(hWnd->hwnd, &native)) return false;
  *rect = RECT{native.left, native.top, native.right, native.bottom};
  return true;
}

bool GetClientRect(WindowHandle hWnd, RECT* rect) {
  ::RECT native;
  if (!Alive(hWnd) || !rect || !::GetClientRect(hWnd->hwnd, &native)) return false;
  *rect = RECT{native.left, native.top, native.right, native.bottom};
  return true;
}

bool SetWindowPos(WindowHandle hWnd, int x, int y, int outerWidth, int outerHeight,
                  unsigned flags) {
  if (!Alive(hWnd)) return false;
  // Placing does not activate; showing does, as ShowWindow does.
  UINT native = (flags & (Swp::kNoSize | Swp::kNoMove | Swp::kShowWindow)) | SWP_NOZORDER;
  if (!(flags & Swp::kShowWindow)) native |= SWP_NOACTIVATE;
  const bool ok = ::SetWindowPos(hWnd->hwnd, nullptr, x, y, outerWidth, outerHeight, native) != 0;
  if (flags & Swp::kShowWindow) FrameTrace::WindowShown();
  return ok;
}

bool ShowWindow(WindowHandle hWnd, int nCmdShow) {
  if (!Alive(hWnd)) return false;
  const bool wasVisible = ::ShowWindow(hWnd->hwnd, nCmdShow) != 0;
  if (nCmdShow != Sw::kHide) {
    if (nCmdShow != Sw::kShowMinimized) ::SetForegroundWindow(hWnd->hwnd);
    FrameTrace::WindowShown();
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
  return ::GetSystemMetrics(nIndex);
}

WindowHandle GetActiveWindow() { return WindowOfNative(::GetActiveWindow()); }

bool FlashWindow(WindowHandle hWnd, unsigned count) {
  if (!Alive(hWnd)) return false;
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = hWnd->hwnd;
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  flash.uCount = count;
  ::FlashWindowEx(&flash);
  return true;
}

void SetCursor(int idcCursor) {
  if (idcCursor < 0) {
    ::SetCursor(nullptr);
    return;
  }
  HCURSOR cursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(idcCursor));
  if (!cursor) cursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  ::SetCursor(cursor);
}

// ---- message queue -----------------------------------------------------------

bool PeekMsg(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
             unsigned removeMsg) {
  if (!msg) return false;
  TakeCloseSignals();
  do {
    if (TakeQueued(msg, hWnd, filterMin, filterMax, (removeMsg & Pm::kRemove) != 0)) return true;
  } while (PumpOneEvent());
  return false;
}

bool TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != Msg::kKeyDown) return false;
  const unsigned vk = static_cast<unsigned>(msg->wParam);
  const bool ctrl = KeyDown(Vk::kControl);
  int ch = -1;
  if (ctrl && vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk - 'A' + 1);
  else if (vk == Vk::kBack) ch = ctrl ? 0x7F : 0x08;
  else if (vk == Vk::kTab && !ctrl) ch = 0x09;
  else if (vk == Vk::kReturn) ch = ctrl ? 0x0A : 0x0D;
  else if (vk == Vk::kEscape) ch = 0x1B;
  if (ch < 0) return false;
  return PostMsg(msg->hwnd, Msg::kChar, static_cast<uintptr_t>(ch), 1);
}

intptr_t DispatchMsg(const MSG* msg) {
  if (!msg || !Alive(msg->hwnd)) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  if (hWnd && !Alive(hWnd)) {
    ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  WindowSystem& s = System();
  const MSG m = MakeMessage(hWnd, uMsg, wParam, lParam);
  std::lock_guard<std::mutex> lock(s.postedMutex);
  s.posted.push_back(m);
  return true;
}

intptr_t SendMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  if (!Alive(hWnd) || !hWnd->proc) return 0;
  return hWnd->proc(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
  WindowSystem& s = System();
  std::lock_guard<std::mutex> lock(s.postedMutex);
  s.quitPending = true;
  s.quitCode = nExitCode;
}

intptr_t DefaultWindowProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  switch (uMsg) {
    case Msg::kClose:
      DestroyWindow(hWnd);
      return 0;
    case Msg::kSysKeyDown:
      if (wParam == Vk::kF4) PostMsg(hWnd, Msg::kClose, 0, 0);
      return 0;
    case Msg::kSetCursor:
      if (LoWord(static_cast<uintptr_t>(lParam)) == Ht::kClient && Alive(hWnd)) {
        SetCursor(hWnd->classCursor);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// ---- keyboard state ----------------------------------------------------------

int16_t GetAsyncKeyState(int vKey) {
  if (vKey < 0 || vKey > 0xFF) return 0;
  return KeyDown(static_cast<unsigned>(vKey)) ? static_cast<int16_t>(0x8000) : 0;
}

// ---- for the drawing backend -------------------------------------------------

bool TakeWindowExposed(WindowHandle hWnd) {
  if (!Alive(hWnd)) return false;
  const bool exposed = hWnd->exposed;
  hWnd->exposed = false;
  return exposed;
}

void ClearWindow(WindowHandle hWnd, uint32_t argb) {
  if (!Alive(hWnd)) return;
  HDC dc = ::GetDC(hWnd->hwnd);
  if (!dc) return;
  ::RECT client;
  ::GetClientRect(hWnd->hwnd, &client);
  HBRUSH brush = ::CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  ::ReleaseDC(hWnd->hwnd, dc);
}

}  // namespace platform
