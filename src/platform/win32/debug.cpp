#include "platform/debug.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

bool IsDebuggerAttached() { return ::IsDebuggerPresent() != FALSE; }

void DebugBreak() {
  if (IsDebuggerAttached()) ::DebugBreak();
}

// The debugger's output and, as on the other backend, standard error, where
// a run without a debugger can still see it.
void DebugOutput(const char* text) {
  if (!text) return;
  ::OutputDebugStringA(text);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void AbortProcess() {
  // The Microsoft runtime's abort ends the process with code 3.
  std::fflush(nullptr);
  ::ExitProcess(3);
}

}  // namespace platform
