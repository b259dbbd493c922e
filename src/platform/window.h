// The program's one top-level window and its message queue, standing in for
// RegisterClass / CreateWindow, the thread message queue (PeekMessage,
// TranslateMessage, DispatchMessage, PostMessage, SendMessage,
// PostQuitMessage), the default window procedure, GetAsyncKeyState,
// GetActiveWindow, FlashWindowEx, SetCursor and GetSystemMetrics.
//
// Reproduces:
//  - Win32 message numbers with Win32 wParam / lParam packing: mouse messages
//    carry the MK_ flags and the client position (x in the low, y in the high
//    16 bits); key messages carry the virtual-key code and a Win32 lParam
//    (repeat count 1, scan code, extended bit, Alt context bit, previous state
//    bit, transition bit).
//  - Keys pressed while Alt is held (and Alt itself, and F10) arrive as
//    WM_SYSKEYDOWN / WM_SYSKEYUP.
//  - Typed text arrives as WM_CHAR, one GBK byte per message (a double-byte
//    character is a lead-byte message followed by a trail-byte message), in
//    the queue right behind the key that produced it. TranslateMessage adds
//    the control characters Windows produces from keys: Backspace 8, Tab 9,
//    Enter 13, Escape 27 and Ctrl+A..Ctrl+Z as 1..26.
//  - Every mouse message taken out of the queue is preceded by a sent
//    WM_SETCURSOR (wParam the window, lParam HTCLIENT | message << 16).
//  - Retrieval order: posted messages, then the quit message, then input.
//    A filter range (for example WM_CHAR..WM_CHAR) takes the first matching
//    message out of order and leaves the others waiting.
//  - The default window procedure: WM_CLOSE destroys the window (which sends
//    WM_DESTROY), Alt+F4 (WM_SYSKEYDOWN of VK_F4) becomes WM_CLOSE,
//    WM_SETCURSOR shows the class cursor.
//  - Closing the window through the window manager (title-bar button, Alt+F4
//    handled by the window manager) posts WM_CLOSE.
//  - A double click of a class with CS_DBLCLKS arrives as WM_xBUTTONDBLCLK.
//  - The termination signals (quit_signal.h) are caught once the main window
//    exists and turned into a posted WM_CLOSE of that window, so the program
//    ends through its normal quit path; from then on they never end it on the
//    spot, not even after the quit message.
//
// Does not reproduce: child windows, menus, the system menu, non-client
// messages, WM_PAINT regions (the window is repainted by the program every
// frame; UpdateWindow sends one WM_PAINT), timers, cross-thread SendMessage
// (SendMessage calls the window procedure on the calling thread), several
// windows (one top-level window at a time; a handle stays valid memory after
// DestroyWindow so a stale handle never crashes).
//
// Threads: PostMessage and PostQuitMessage may be called from any thread;
// everything else belongs to the thread that created the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_handle.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// ---- message numbers -------------------------------------------------------
enum : unsigned {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_SHOWWINDOW = 0x0018,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_SYSDEADCHAR = 0x0107,
  WM_KEYLAST = 0x0108,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_MOUSEFIRST = 0x0200,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
  WM_MOUSELAST = 0x020A,
  WM_IME_CHAR = 0x0286,
  WM_USER = 0x0400,
};

// Key state flags of mouse messages (wParam).
enum : unsigned {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

// Hit-test code of WM_SETCURSOR (low word of lParam).
enum : unsigned { HTCLIENT = 1 };

// PeekMessage options.
enum : unsigned { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Class styles.
enum : unsigned { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008 };

// Window styles the program uses.
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000u,
  WS_MAXIMIZEBOX = 0x00010000u,
  WS_MINIMIZEBOX = 0x00020000u,
  WS_THICKFRAME = 0x00040000u,
  WS_SYSMENU = 0x00080000u,
  WS_CAPTION = 0x00C00000u,
  WS_CLIPCHILDREN = 0x02000000u,
  WS_VISIBLE = 0x10000000u,
  WS_OVERLAPPEDWINDOW = 0x00CF0000u,
};

// ShowWindow commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5, SW_SHOWDEFAULT = 10 };

// SetWindowPos flags.
enum : unsigned {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_SHOWWINDOW = 0x0040,
};

// GetSystemMetrics indices.
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };

// System cursors (LoadCursor ids).
enum : int {
  IDC_ARROW = 32512,
  IDC_IBEAM = 32513,
  IDC_WAIT = 32514,
  IDC_CROSS = 32515,
  IDC_SIZEALL = 32646,
  IDC_NO = 32648,
  IDC_HAND = 32649,
};

// ---- virtual-key codes -----------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
enum : unsigned {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,  // Alt
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD1 = 0x61,
  VK_NUMPAD2 = 0x62,
  VK_NUMPAD3 = 0x63,
  VK_NUMPAD4 = 0x64,
  VK_NUMPAD5 = 0x65,
  VK_NUMPAD6 = 0x66,
  VK_NUMPAD7 = 0x67,
  VK_NUMPAD8 = 0x68,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F5 = 0x74,
  VK_F6 = 0x75,
  VK_F7 = 0x76,
  VK_F8 = 0x77,
  VK_F9 = 0x78,
  VK_F10 = 0x79,
  VK_F11 = 0x7A,
  VK_F12 = 0x7B,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA,       // ;:
  VK_OEM_PLUS = 0xBB,    // =+
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // backslash |
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '"
};

// ---- types -------------------------------------------------------------------
using WindowProc = intptr_t (*)(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam,
                                intptr_t lParam);

struct MSG {
  WindowHandle hwnd = nullptr;
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;  // GetTickCount when the message was queued
  int ptX = 0;        // mouse position (client coordinates) when queued
  int ptY = 0;
};

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct WindowClass {
  unsigned style = 0;               // CS_ flags
  WindowProc lpfnWndProc = nullptr;
  int cursor = IDC_ARROW;           // class cursor, an IDC_ id
  std::string className;            // GBK
};

// ---- packing helpers ---------------------------------------------------------
inline unsigned LOWORD(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
inline unsigned HIWORD(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
inline int GET_X_LPARAM(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int GET_Y_LPARAM(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
inline intptr_t MAKELPARAM(int lo, int hi) {
  return static_cast<intptr_t>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}

// ---- window class and window -------------------------------------------------
// Starts the thread's message queue ahead of the first window, which starts
// it otherwise. It loads libraries of the window system; a library loaded on
// another thread meanwhile would hold it up, as the dynamic loader serves one
// load at a time. False (and an error code) when it cannot start.
bool StartMessageQueue();

// Registers a class; false (and an error code) when the name is taken or empty.
bool RegisterClass(const WindowClass& wc);

// Creates the top-level window of a registered class with the given style at
// (x, y) with the given outer size (frame included). The title is GBK. The
// window starts hidden unless the style has WS_VISIBLE. Returns null on
// failure (GetLastError tells why). Starts the video system on first use.
WindowHandle CreateWindow(const char* classNameGbk, const char* titleGbk, uint32_t style,
                          int x, int y, int outerWidth, int outerHeight);

// Sends WM_DESTROY and removes the window from the screen. The handle stays
// valid memory (IsWindow turns false).
bool DestroyWindow(WindowHandle hWnd);
bool IsWindow(WindowHandle hWnd);

// Outer rectangle in screen coordinates (frame included) and the client
// rectangle (0, 0, width, height).
bool GetWindowRect(WindowHandle hWnd, RECT* rect);
bool GetClientRect(WindowHandle hWnd, RECT* rect);

// Moves and sizes the window by its outer rectangle.
bool SetWindowPos(WindowHandle hWnd, int x, int y, int outerWidth, int outerHeight,
                  unsigned flags);
bool ShowWindow(WindowHandle hWnd, int nCmdShow);
// Sends one WM_PAINT to the window procedure.
bool UpdateWindow(WindowHandle hWnd);

int GetSystemMetrics(int nIndex);

// The program's window while it is active (has been shown and has not lost
// the focus), else null.
WindowHandle GetActiveWindow();

// Flashes the caption and taskbar button until the window comes to the
// foreground (the count is the requested number of flashes; the window
// system decides how it flashes).
bool FlashWindow(WindowHandle hWnd, unsigned count);

// Shows one of the IDC_ system cursors; a negative id hides the cursor.
void SetCursor(int idcCursor);

// ---- message queue -----------------------------------------------------------
// Takes (PM_REMOVE) or looks at (PM_NOREMOVE) the first waiting message whose
// number lies in [filterMin, filterMax] (0, 0 = every message) and whose
// window is hWnd (null = any). Pumps the window system first. Never blocks.
bool PeekMessage(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
                 unsigned removeMsg);
// Adds the WM_CHAR of the control characters (see the top of this file).
bool TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; returns its result.
intptr_t DispatchMessage(const MSG* msg);

bool PostMessage(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
// Calls the window procedure at once (on the calling thread); 0 for a stale
// or null window.
intptr_t SendMessage(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int nExitCode);
intptr_t DefWindowProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);

// ---- keyboard state ----------------------------------------------------------
// Bit 15 set while the key is down, as far as the window has seen key events
// (VK_SHIFT, VK_CONTROL and VK_MENU cover both sides; VK_LBUTTON, VK_RBUTTON,
// VK_MBUTTON the mouse buttons). Cleared when the window loses the focus.
int16_t GetAsyncKeyState(int vKey);
inline bool IsAltDown() { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }

// ---- for the drawing backend -------------------------------------------------
// The SDL window behind a handle (null for a stale or null handle), so the
// renderer can create its device on it.
SDL_Window* GetSdlWindow(WindowHandle hWnd);

// True once after the window system asked for the window's picture again
// (shown, uncovered, restored, resized): a drawing device that skips frames
// equal to the last one must draw the next frame anyway.
bool TakeWindowExposed(WindowHandle hWnd);

// Creates SDL's renderer of the window (the system's default one, or the
// software renderer when asked), keeping the window where the program placed
// it: to switch a window to OpenGL, SDL destroys and re-creates it at the
// position and size it was created with, which would undo every SetWindowPos
// made before the renderer existed. Null when SDL gives no renderer.
SDL_Renderer* CreateWindowRenderer(WindowHandle hWnd, bool bSoftware);

// Fills the client area with one colour (0xAARRGGBB) and presents it, through
// SDL's renderer of the window (created on first use). This is the whole frame
// while no drawing device of its own is created on the window.
void ClearWindow(WindowHandle hWnd, uint32_t argb);

}  // namespace platform
