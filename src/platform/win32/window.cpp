#include "platform/window.h"

#include <windows.h>
#include <imm.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/charset.h"
#include "platform/common/frame_trace.h"
#include "platform/common/message_queue.h"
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

// All window state of the process, kept in one place, on the window's
// thread; the messages wait in the shared queue (common/message_queue.h).
struct WindowSystem {
  std::map<std::string, WindowClass> classes;
  WindowImpl* mainWindow = nullptr;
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

CMessageQueue& Queue() { return ProcessMessageQueue(); }

bool KeyDown(unsigned vk) { return Queue().Keys().IsDown(vk); }

void SetKey(unsigned vk, bool down) { Queue().Keys().Set(vk, down); }

void QueueInput(WindowImpl* w, unsigned message, uintptr_t wParam, intptr_t lParam) {
  Queue().QueueInput(w, message, wParam, lParam);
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
  // The wheel carries screen coordinates.
  if (message != WM_MOUSEWHEEL)
    Queue().SetMousePosition(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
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
  Queue().Keys().ReleaseAll();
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

// The system's messages for the shared queue: each goes to its window, whose
// procedure (NativeProc) queues what the program is to see.
class CWin32MessageSource : public IMessageSource {
 public:
  void GatherEvents() override {}
  bool TranslateNextEvent() override {
    ::MSG native;
    if (!::PeekMessageW(&native, nullptr, 0, 0, PM_REMOVE)) return false;
    if (native.message == WM_QUIT) return true;  // the program's quit is its own
    ::TranslateMessage(&native);
    ::DispatchMessageW(&native);
    return true;
  }
  bool IsLiveWindow(WindowHandle hWnd) override { return Alive(hWnd); }
  WindowProc ProcOf(WindowHandle hWnd) override { return Alive(hWnd) ? hWnd->proc : nullptr; }
  int ClassCursorOf(WindowHandle hWnd) override {
    return Alive(hWnd) ? hWnd->classCursor : SysCursor::kArrow;
  }
  WindowHandle MainWindow() override { return GetMainWindow(); }
  void SetStaleWindowError() override { ::SetLastError(ERROR_INVALID_WINDOW_HANDLE); }
};

}  // namespace

IMessageSource& WindowMessageSource() {
  static auto* source = new CWin32MessageSource;  // lives until exit, as the queue does
  return *source;
}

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
  SendMsg(hWnd, Msg::kDestroy, 0, 0);
  hWnd->alive = false;
  ::DestroyWindow(hWnd->hwnd);
  hWnd->hwnd = nullptr;
  Queue().ForgetWindow(hWnd);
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
