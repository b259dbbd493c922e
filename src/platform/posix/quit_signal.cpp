#include "platform/quit_signal.h"

#include <signal.h>

#include <atomic>
#include <csignal>

namespace platform {
namespace {

// Written by the handler, so a lock-free atomic (a plain sig_atomic_t would
// do for the handler, but the taker may run on another thread).
std::atomic<int> g_nQuitSignal{0};
std::atomic<bool> g_bCaught{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free store");

const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnQuitSignal(int nSignal) { g_nQuitSignal.store(nSignal); }

QuitRequest::Kind RequestOf(int nSignal) {
  switch (nSignal) {
    case SIGINT: return QuitRequest::kInterrupt;
    case SIGTERM: return QuitRequest::kTerminate;
    case SIGHUP: return QuitRequest::kHangUp;
    default: return QuitRequest::kNone;
  }
}

}  // namespace

bool CatchQuitSignals() {
  if (g_bCaught.exchange(true)) return true;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and waits resume: the signal is taken later.
  action.sa_flags = SA_RESTART;
  for (int nSignal : kQuitSignals) {
    if (sigaction(nSignal, &action, nullptr) != 0) {
      g_bCaught = false;
      return false;
    }
  }
  return true;
}

QuitRequest::Kind TakeQuitSignal() { return RequestOf(g_nQuitSignal.exchange(0)); }

}  // namespace platform
