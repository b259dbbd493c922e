// The program's message queue, the same on every backend: the posted
// messages, the quit flag, the input the window system produced, the key
// state and the retrieval rules of platform/window.h (posted messages, then
// the quit message, then input; a filter range takes the first match out of
// order; a sent WM_SETCURSOR ahead of every mouse message taken). A backend
// feeds its system's events in through its IMessageSource; the message
// queue calls of window.h work on the process's one queue. Internal to the
// window service.
//
// Threads: Post and PostQuit may be called from any thread; everything else
// belongs to the thread of the windows.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/common/key_state.h"
#include "platform/common/message_source.h"
#include "platform/window.h"

namespace platform {

class CMessageQueue {
 public:
  explicit CMessageQueue(IMessageSource& source) : m_Source(source) {}
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // ---- fed by the backend ----------------------------------------------------
  // Adds input of the window system behind the input already waiting; input
  // for a null or gone window is dropped.
  void QueueInput(WindowHandle hWnd, unsigned message, uintptr_t wParam, intptr_t lParam);
  // The last known mouse position (client coordinates), stamped on every
  // message queued from now on.
  void SetMousePosition(int x, int y);
  int MouseX() const { return m_nMouseX; }
  int MouseY() const { return m_nMouseY; }
  CKeyState& Keys() { return m_Keys; }
  const CKeyState& Keys() const { return m_Keys; }
  // Drops every message waiting for a window that is being destroyed.
  void ForgetWindow(WindowHandle hWnd);

  // ---- the calls of window.h -------------------------------------------------
  bool Peek(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
            unsigned removeMsg);
  bool Translate(const MSG* msg);
  bool Post(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  void PostQuit(int nExitCode);
  intptr_t Send(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  intptr_t Dispatch(const MSG* msg);

 private:
  MSG MakeMessage(WindowHandle hWnd, unsigned message, uintptr_t wParam, intptr_t lParam) const;
  void TakeCloseSignals();
  bool TakeQueued(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax, bool remove);

  IMessageSource& m_Source;
  std::mutex m_PostedMutex;  // guards the posted messages and the quit flag
  std::deque<MSG> m_dequePosted;
  bool m_bQuitPending = false;
  int m_nQuitCode = 0;
  std::deque<MSG> m_dequeInput;
  CKeyState m_Keys;
  int m_nMouseX = 0;
  int m_nMouseY = 0;
};

// The process's one queue, on the source of the backend the program is built
// with.
CMessageQueue& ProcessMessageQueue();

}  // namespace platform
