/*
 * Implements the process message queue. The backend pushes input and mouse positions, any thread
 * may post, and Peek merges these with termination signals and system events it translates on
 * demand, in the order posted, quit, input. Send and Dispatch call the window procedure directly.
 * The free functions of window.h forward to the one queue, created on first use.
 */
#include "platform/common/message_queue.h"

#include "platform/clock.h"
#include "platform/quit_signal.h"

namespace platform {
namespace {

// A null window matches every window; a 0,0 filter matches every message, otherwise the range is
// inclusive.
bool Matches(const MSG& m, WindowHandle hWnd, unsigned filterMin, unsigned filterMax) {
  if (hWnd && m.hwnd != hWnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

// Messages from kMouseFirst through kMButtonDblClk get a set-cursor message when taken.
bool IsCursorMessage(unsigned message) {
  return message >= Msg::kMouseFirst && message <= Msg::kMButtonDblClk;
}

template <typename Queue>
void EraseMessagesOf(Queue& queue, WindowHandle hWnd) {
  // erase returns the element after the removed one, so the loop only steps forward itself when it
  // keeps one.
  for (auto it = queue.begin(); it != queue.end();)
    it = it->hwnd == hWnd ? queue.erase(it) : it + 1;
}

}  // namespace

// ---- fed by the backend --------------------------------------------------------

void CMessageQueue::QueueInput(WindowHandle hWnd, unsigned message, uintptr_t wParam,
                               intptr_t lParam) {
  // Input for a window the source no longer reports live is dropped here.
  if (m_Source.IsLiveWindow(hWnd))
    m_dequeInput.push_back(MakeMessage(hWnd, message, wParam, lParam));
}

void CMessageQueue::SetMousePosition(int x, int y) {
  m_nMouseX = x;
  m_nMouseY = y;
}

void CMessageQueue::ForgetWindow(WindowHandle hWnd) {
  {
    // Posted messages may come from other threads, so they need the lock; the input queue belongs
    // to the window thread.
    std::lock_guard<std::mutex> lock(m_PostedMutex);
    EraseMessagesOf(m_dequePosted, hWnd);
  }
  EraseMessagesOf(m_dequeInput, hWnd);
}

// ---- the calls of window.h -------------------------------------------------------

bool CMessageQueue::Peek(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
                         unsigned removeMsg) {
  if (!msg) return false;
  // Signals become a posted close first, so this same call can already return it.
  TakeCloseSignals();
  m_Source.GatherEvents();
  // Events are translated one at a time, only when the queue has nothing that
  // answers, so the key state follows the messages the program has been
  // given instead of running ahead to the end of a burst.
  do {
    if (TakeQueued(msg, hWnd, filterMin, filterMax, (removeMsg & Pm::kRemove) != 0)) return true;
  } while (m_Source.TranslateNextEvent());
  return false;
}

bool CMessageQueue::Translate(const MSG* msg) {
  // Only a key-down can produce a character here.
  if (!msg || msg->message != Msg::kKeyDown) return false;
  const unsigned vk = static_cast<unsigned>(msg->wParam);
  const bool ctrl = m_Keys.IsDown(Vk::kControl);
  int ch = -1;
  // Ctrl+C gives 3; Backspace gives 0x08, or 0x7F with Ctrl; Enter gives 0x0D, or 0x0A with Ctrl;
  // Ctrl+Tab gives nothing.
  if (ctrl && vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk - 'A' + 1);
  else if (vk == Vk::kBack) ch = ctrl ? 0x7F : 0x08;
  else if (vk == Vk::kTab && !ctrl) ch = 0x09;
  else if (vk == Vk::kReturn) ch = ctrl ? 0x0A : 0x0D;
  else if (vk == Vk::kEscape) ch = 0x1B;
  // Other keys, plain letters among them, post no character and report false.
  if (ch < 0) return false;
  return Post(msg->hwnd, Msg::kChar, static_cast<uintptr_t>(ch), 1);
}

bool CMessageQueue::Post(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  // A null window posts a message for no window; a gone window fails with the stale-window error.
  if (hWnd && !m_Source.IsLiveWindow(hWnd)) {
    m_Source.SetStaleWindowError();
    return false;
  }
  const MSG m = MakeMessage(hWnd, uMsg, wParam, lParam);
  std::lock_guard<std::mutex> lock(m_PostedMutex);
  m_dequePosted.push_back(m);
  return true;
}

void CMessageQueue::PostQuit(int nExitCode) {
  std::lock_guard<std::mutex> lock(m_PostedMutex);
  // Quit is a flag rather than a queued message, so a later PostQuit only replaces the exit code.
  m_bQuitPending = true;
  m_nQuitCode = nExitCode;
}

intptr_t CMessageQueue::Send(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  // A window with no procedure gets nothing called and the send returns 0.
  const WindowProc proc = m_Source.ProcOf(hWnd);
  return proc ? proc(hWnd, uMsg, wParam, lParam) : 0;
}

intptr_t CMessageQueue::Dispatch(const MSG* msg) {
  if (!msg) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// ---- inside ------------------------------------------------------------------------

// A message as the queue keeps it: stamped with the time and the last known
// mouse position.
MSG CMessageQueue::MakeMessage(WindowHandle hWnd, unsigned message, uintptr_t wParam,
                               intptr_t lParam) const {
  MSG m;
  m.hwnd = hWnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.ptX = m_nMouseX;
  m.ptY = m_nMouseY;
  return m;
}

// A termination signal received since the last look becomes a close request
// of the main window.
void CMessageQueue::TakeCloseSignals() {
  const WindowHandle main = m_Source.MainWindow();
  // Without a main window the signal is left untaken for a later call.
  if (!main) return;
  if (TakeQuitSignal() != 0) Post(main, Msg::kClose, 0, 0);
}

// Retrieval order of the queue: posted messages, the quit message, input.
bool CMessageQueue::TakeQueued(MSG* msg, WindowHandle hWnd, unsigned filterMin,
                               unsigned filterMax, bool remove) {
  {
    std::lock_guard<std::mutex> lock(m_PostedMutex);
    // Under a filter the first matching message is taken, even past earlier ones that do not
    // match.
    for (auto it = m_dequePosted.begin(); it != m_dequePosted.end(); ++it) {
      if (!Matches(*it, hWnd, filterMin, filterMax)) continue;
      *msg = *it;
      if (remove) m_dequePosted.erase(it);
      return true;
    }
    const bool quitWanted =
        (filterMin == 0 && filterMax == 0) || (Msg::kQuit >= filterMin && Msg::kQuit <= filterMax);
    // Quit comes only after every matching posted message, only for a call with no window filter,
    // and only if the filter is empty or includes it.
    if (m_bQuitPending && quitWanted && hWnd == nullptr) {
      *msg = MSG();
      msg->message = Msg::kQuit;
      msg->wParam = static_cast<uintptr_t>(m_nQuitCode);
      msg->time = GetTickCount();
      // Peeking without removal leaves the flag set, so the next call returns the quit again.
      if (remove) m_bQuitPending = false;
      return true;
    }
  }
  for (auto it = m_dequeInput.begin(); it != m_dequeInput.end(); ++it) {
    if (!Matches(*it, hWnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) {
      // Copied and erased before the set-cursor send runs the window procedure, which may call
      // back into the queue.
      m_dequeInput.erase(it);
      // The cursor is chosen for every mouse message before the program sees it.
      if (IsCursorMessage(msg->message))
        Send(msg->hwnd, Msg::kSetCursor, reinterpret_cast<uintptr_t>(msg->hwnd),
             MakeLParam(Ht::kClient, static_cast<int>(msg->message)));
    }
    return true;
  }
  return false;
}

CMessageQueue& ProcessMessageQueue() {
  // Never destroyed, so calls made while other statics are being destroyed still find it.
  static CMessageQueue* queue = new CMessageQueue(WindowMessageSource());  // lives until exit
  return *queue;
}

// ---- the message queue calls of window.h, on the process's queue ------------------

bool PeekMsg(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
             unsigned removeMsg) {
  // Each free function below forwards to the process queue.
  return ProcessMessageQueue().Peek(msg, hWnd, filterMin, filterMax, removeMsg);
}

bool TranslateMessage(const MSG* msg) { return ProcessMessageQueue().Translate(msg); }

intptr_t DispatchMsg(const MSG* msg) { return ProcessMessageQueue().Dispatch(msg); }

bool PostMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  return ProcessMessageQueue().Post(hWnd, uMsg, wParam, lParam);
}

intptr_t SendMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  return ProcessMessageQueue().Send(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) { ProcessMessageQueue().PostQuit(nExitCode); }

intptr_t DefaultWindowProc(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  switch (uMsg) {
    case Msg::kClose:
      DestroyWindow(hWnd);
      return 0;
    case Msg::kSysKeyDown:
      // Alt+F4 arrives as a system key and takes the close path, where the window procedure can
      // still handle the close.
      if (wParam == Vk::kF4) PostMsg(hWnd, Msg::kClose, 0, 0);
      return 0;
    case Msg::kSetCursor: {
      IMessageSource& source = WindowMessageSource();
      // Only a client-area hit on a live window gets its class cursor; 1 tells the sender the
      // cursor was set.
      if (LoWord(static_cast<uintptr_t>(lParam)) == Ht::kClient && source.IsLiveWindow(hWnd)) {
        SetCursor(source.ClassCursorOf(hWnd));
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

int16_t GetAsyncKeyState(int vKey) {
  // Codes outside 0-255 read as up. A key that is down sets only the high bit, 0x8000; the low bit
  // is never set.
  if (vKey < 0 || vKey > 0xFF) return 0;
  const bool down = ProcessMessageQueue().Keys().IsDown(static_cast<unsigned>(vKey));
  return down ? static_cast<int16_t>(0x8000) : 0;
}

}  // namespace platform
