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

namespace platform {

// ---- message numbers -------------------------------------------------------
namespace Msg {
enum : unsigned {
  kNull = 0x0000,
  kCreate = 0x0001,
  kDestroy = 0x0002,
  kMove = 0x0003,
  kSize = 0x0005,
  kActivate = 0x0006,
  kSetFocus = 0x0007,
  kKillFocus = 0x0008,
  kPaint = 0x000F,
  kClose = 0x0010,
  kQuit = 0x0012,
  kShowWindow = 0x0018,
  kActivateApp = 0x001C,
  kSetCursor = 0x0020,
  kKeyFirst = 0x0100,
  kKeyDown = 0x0100,
  kKeyUp = 0x0101,
  kChar = 0x0102,
  kDeadChar = 0x0103,
  kSysKeyDown = 0x0104,
  kSysKeyUp = 0x0105,
  kSysChar = 0x0106,
  kSysDeadChar = 0x0107,
  kKeyLast = 0x0108,
  kSysCommand = 0x0112,
  kTimer = 0x0113,
  kMouseFirst = 0x0200,
  kMouseMove = 0x0200,
  kLButtonDown = 0x0201,
  kLButtonUp = 0x0202,
  kLButtonDblClk = 0x0203,
  kRButtonDown = 0x0204,
  kRButtonUp = 0x0205,
  kRButtonDblClk = 0x0206,
  kMButtonDown = 0x0207,
  kMButtonUp = 0x0208,
  kMButtonDblClk = 0x0209,
  kMouseWheel = 0x020A,
  kMouseLast = 0x020A,
  kImeChar = 0x0286,
  kUser = 0x0400,
};
}  // namespace Msg

// Key state flags of mouse messages (wParam).
namespace Mk {
enum : unsigned {
  kLButton = 0x0001,
  kRButton = 0x0002,
  kShift = 0x0004,
  kControl = 0x0008,
  kMButton = 0x0010,
};
}  // namespace Mk

// Hit-test code of WM_SETCURSOR (low word of lParam).
namespace Ht {
enum : unsigned { kClient = 1 };
}  // namespace Ht

// PeekMessage options.
namespace Pm {
enum : unsigned { kNoRemove = 0x0000, kRemove = 0x0001 };
}  // namespace Pm

// Class styles.
namespace ClassStyle {
enum : unsigned { kVRedraw = 0x0001, kHRedraw = 0x0002, kDblClks = 0x0008 };
}  // namespace ClassStyle

// Window styles the program uses.
namespace Ws {
enum : uint32_t {
  kOverlapped = 0x00000000u,
  kMaximizeBox = 0x00010000u,
  kMinimizeBox = 0x00020000u,
  kThickFrame = 0x00040000u,
  kSysMenu = 0x00080000u,
  kCaption = 0x00C00000u,
  kClipChildren = 0x02000000u,
  kVisible = 0x10000000u,
  kOverlappedWindow = 0x00CF0000u,
};
}  // namespace Ws

// ShowWindow commands.
namespace Sw {
enum : int { kHide = 0, kShowNormal = 1, kShowMinimized = 2, kShow = 5, kShowDefault = 10 };
}  // namespace Sw

// SetWindowPos flags.
namespace Swp {
enum : unsigned {
  kNoSize = 0x0001,
  kNoMove = 0x0002,
  kNoZOrder = 0x0004,
  kShowWindow = 0x0040,
};
}  // namespace Swp

// GetSystemMetrics indices.
namespace Sm {
enum : int { kCxScreen = 0, kCyScreen = 1 };
}  // namespace Sm

// System cursors (LoadCursor ids).
namespace SysCursor {
enum : int {
  kArrow = 32512,
  kIBeam = 32513,
  kWait = 32514,
  kCross = 32515,
  kSizeAll = 32646,
  kNo = 32648,
  kHand = 32649,
};
}  // namespace SysCursor

// ---- virtual-key codes -----------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').
namespace Vk {
enum : unsigned {
  kLButton = 0x01,
  kRButton = 0x02,
  kMButton = 0x04,
  kBack = 0x08,
  kTab = 0x09,
  kClear = 0x0C,
  kReturn = 0x0D,
  kShift = 0x10,
  kControl = 0x11,
  kMenu = 0x12,  // Alt
  kPause = 0x13,
  kCapital = 0x14,
  kEscape = 0x1B,
  kSpace = 0x20,
  kPrior = 0x21,
  kNext = 0x22,
  kEnd = 0x23,
  kHome = 0x24,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  kSnapshot = 0x2C,
  kInsert = 0x2D,
  kDelete = 0x2E,
  kLWin = 0x5B,
  kRWin = 0x5C,
  kApps = 0x5D,
  kNumPad0 = 0x60,
  kNumPad1 = 0x61,
  kNumPad2 = 0x62,
  kNumPad3 = 0x63,
  kNumPad4 = 0x64,
  kNumPad5 = 0x65,
  kNumPad6 = 0x66,
  kNumPad7 = 0x67,
  kNumPad8 = 0x68,
  kNumPad9 = 0x69,
  kMultiply = 0x6A,
  kAdd = 0x6B,
  kSubtract = 0x6D,
  kDecimal = 0x6E,
  kDivide = 0x6F,
  kF1 = 0x70,
  kF2 = 0x71,
  kF3 = 0x72,
  kF4 = 0x73,
  kF5 = 0x74,
  kF6 = 0x75,
  kF7 = 0x76,
  kF8 = 0x77,
  kF9 = 0x78,
  kF10 = 0x79,
  kF11 = 0x7A,
  kF12 = 0x7B,
  kNumLock = 0x90,
  kScroll = 0x91,
  kLShift = 0xA0,
  kRShift = 0xA1,
  kLControl = 0xA2,
  kRControl = 0xA3,
  kLMenu = 0xA4,
  kRMenu = 0xA5,
  kOem1 = 0xBA,       // ;:
  kOemPlus = 0xBB,    // =+
  kOemComma = 0xBC,   // ,<
  kOemMinus = 0xBD,   // -_
  kOemPeriod = 0xBE,  // .>
  kOem2 = 0xBF,       // /?
  kOem3 = 0xC0,       // `~
  kOem4 = 0xDB,       // [{
  kOem5 = 0xDC,       // backslash |
  kOem6 = 0xDD,       // ]}
  kOem7 = 0xDE,       // '"
};
}  // namespace Vk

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
  int cursor = SysCursor::kArrow;           // class cursor, an IDC_ id
  std::string className;            // GBK
};

// ---- packing helpers ---------------------------------------------------------
inline unsigned LoWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
inline unsigned HiWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
inline int GET_X_LPARAM(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int GET_Y_LPARAM(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
inline intptr_t MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}

// ---- window class and window -------------------------------------------------
// Starts the thread's message queue ahead of the first window, which starts
// it otherwise. It loads libraries of the window system; a library loaded on
// another thread meanwhile would hold it up, as the dynamic loader serves one
// load at a time. False (and an error code) when it cannot start.
bool StartMessageQueue();

// Registers a class; false (and an error code) when the name is taken or empty.
bool RegisterWindowClass(const WindowClass& wc);

// Creates the top-level window of a registered class with the given style at
// (x, y) with the given outer size (frame included). The title is GBK. The
// window starts hidden unless the style has WS_VISIBLE. Returns null on
// failure (GetLastError tells why). Starts the video system on first use.
WindowHandle CreateTopWindow(const char* classNameGbk, const char* titleGbk, uint32_t style,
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
bool PeekMsg(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
                 unsigned removeMsg);
// Adds the WM_CHAR of the control characters (see the top of this file).
bool TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; returns its result.
intptr_t DispatchMsg(const MSG* msg);

bool PostMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
// Calls the window procedure at once (on the calling thread); 0 for a stale
// or null window.
intptr_t SendMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int nExitCode);
intptr_t DefaultWindowProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);

// ---- keyboard state ----------------------------------------------------------
// Bit 15 set while the key is down, as far as the window has seen key events
// (VK_SHIFT, VK_CONTROL and VK_MENU cover both sides; VK_LBUTTON, VK_RBUTTON,
// VK_MBUTTON the mouse buttons). Cleared when the window loses the focus.
int16_t GetAsyncKeyState(int vKey);
inline bool IsAltDown() { return (GetAsyncKeyState(Vk::kMenu) & 0x8000) != 0; }

// ---- for the drawing backend -------------------------------------------------
// True once after the window system asked for the window's picture again
// (shown, uncovered, restored, resized): a drawing device that skips frames
// equal to the last one must draw the next frame anyway.
bool TakeWindowExposed(WindowHandle hWnd);

// Fills the client area with one colour (0xAARRGGBB) and presents it, through
// SDL's renderer of the window (created on first use). This is the whole frame
// while no drawing device of its own is created on the window.
void ClearWindow(WindowHandle hWnd, uint32_t argb);

}  // namespace platform
