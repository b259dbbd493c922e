#include "platform/debug.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool IsDebuggerAttached() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return attached;
}

void DebugBreak() {
  if (IsDebuggerAttached()) ::raise(SIGTRAP);
}

void DebugOutput(const char* text) {
  if (!text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

namespace {
void ExitWithAbortCode(int) { ::_exit(3); }
}  // namespace

void AbortProcess() {
  // The abort signal is still raised, so watchers see it, but it ends the
  // process with the exit code the Windows runtime gives it.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = ExitWithAbortCode;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGABRT, &action, nullptr);
  ::raise(SIGABRT);
  ::_exit(3);
}

}  // namespace platform
