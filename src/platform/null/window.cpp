#include "platform/window.h"

#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/null/unavailable.h"

namespace platform {

// No window can be created on this system yet. The thread message queue
// works without one: posted messages (to no window or any handle) and the
// quit message come out of PeekMsg with its filter and retrieval order, so
// the program's message loop and the edit's taking of waiting characters
// behave as they do with a window.

namespace {

struct Queue {
  std::mutex mutex;
  std::deque<MSG> posted;
  bool quit = false;
  int exitCode = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool InFilter(const MSG& msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax) {
  if (hWnd && msg.hwnd != hWnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

}  // namespace

bool StartMessageQueue() { return true; }

bool RegisterWindowClass(const WindowClass& wc) { return !wc.className.empty(); }

WindowHandle CreateTopWindow(const char* /*classNameGbk*/, const char* /*titleGbk*/,
                             uint32_t /*style*/, int /*x*/, int /*y*/, int /*outerWidth*/,
                             int /*outerHeight*/) {
  ReportUnavailable("windows");
  return nullptr;
}

bool DestroyWindow(WindowHandle /*hWnd*/) { return false; }
bool IsWindow(WindowHandle /*hWnd*/) { return false; }
bool GetWindowRect(WindowHandle /*hWnd*/, RECT* /*rect*/) { return false; }
bool GetClientRect(WindowHandle /*hWnd*/, RECT* /*rect*/) { return false; }
bool SetWindowPos(WindowHandle /*hWnd*/, int, int, int, int, unsigned) { return false; }
bool ShowWindow(WindowHandle /*hWnd*/, int /*nCmdShow*/) { return false; }
bool UpdateWindow(WindowHandle /*hWnd*/) { return false; }
int GetSystemMetrics(int /*nIndex*/) { return 0; }
WindowHandle GetActiveWindow() { return nullptr; }
bool FlashWindow(WindowHandle /*hWnd*/, unsigned /*count*/) { return false; }
void SetCursor(int /*idcCursor*/) {}

bool PeekMsg(MSG* msg, WindowHandle hWnd, unsigned filterMin, unsigned filterMax,
             unsigned removeMsg) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!InFilter(*it, hWnd, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (removeMsg & Pm::kRemove) queue.posted.erase(it);
    return true;
  }
  MSG quitMsg;
  quitMsg.message = Msg::kQuit;
  quitMsg.wParam = static_cast<uintptr_t>(queue.exitCode);
  if (queue.quit && InFilter(quitMsg, nullptr, filterMin, filterMax)) {
    if (msg) *msg = quitMsg;
    if (removeMsg & Pm::kRemove) queue.quit = false;
    return true;
  }
  return false;
}

bool TranslateMessage(const MSG* /*msg*/) { return false; }
intptr_t DispatchMsg(const MSG* /*msg*/) { return 0; }

bool PostMsg(WindowHandle hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  MSG msg;
  msg.hwnd = hWnd;
  msg.message = uMsg;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.posted.push_back(msg);
  return true;
}

intptr_t SendMsg(WindowHandle /*hWnd*/, unsigned /*uMsg*/, uintptr_t /*wParam*/,
                 intptr_t /*lParam*/) {
  return 0;
}

void PostQuitMessage(int nExitCode) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.quit = true;
  queue.exitCode = nExitCode;
}

intptr_t DefaultWindowProc(WindowHandle /*hWnd*/, unsigned /*uMsg*/, uintptr_t /*wParam*/,
                           intptr_t /*lParam*/) {
  return 0;
}

int16_t GetAsyncKeyState(int /*vKey*/) { return 0; }
bool TakeWindowExposed(WindowHandle /*hWnd*/) { return false; }
void ClearWindow(WindowHandle /*hWnd*/, uint32_t /*argb*/) {}

}  // namespace platform
