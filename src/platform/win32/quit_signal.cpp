#include "platform/quit_signal.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> g_nRequest{QuitRequest::kNone};
std::atomic<bool> g_bCaught{false};

// The system ends the program once the handler of a closing console or an
// ending session returns; the program's quit path gets this long first.
constexpr DWORD kEndingGraceMs = 4000;

QuitRequest::Kind RequestOf(DWORD dwCtrlType) {
  switch (dwCtrlType) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return QuitRequest::kInterrupt;
    case CTRL_CLOSE_EVENT: return QuitRequest::kHangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return QuitRequest::kEndSession;
    default: return QuitRequest::kNone;
  }
}

// Runs on a thread the system starts for the event.
BOOL WINAPI OnConsoleControl(DWORD dwCtrlType) {
  const QuitRequest::Kind eRequest = RequestOf(dwCtrlType);
  if (eRequest == QuitRequest::kNone) return FALSE;
  g_nRequest.store(eRequest);
  if (eRequest != QuitRequest::kInterrupt) ::Sleep(kEndingGraceMs);
  return TRUE;
}

}  // namespace

bool CatchQuitSignals() {
  if (g_bCaught.exchange(true)) return true;
  if (::SetConsoleCtrlHandler(OnConsoleControl, TRUE)) return true;
  g_bCaught = false;
  return false;
}

QuitRequest::Kind TakeQuitSignal() {
  return static_cast<QuitRequest::Kind>(g_nRequest.exchange(QuitRequest::kNone));
}

}  // namespace platform
