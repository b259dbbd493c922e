// Debugger services standing in for IsDebuggerPresent, DebugBreak and
// OutputDebugString, and the CRT's abort().
//
// Does not reproduce: a debugger's output window (the text goes to standard
// error), just-in-time debugging, the runtime's abort dialog.
#pragma once

namespace platform {

// True when a tracer (a debugger) is attached to this process.
bool IsDebuggerAttached();

// Stops in the attached debugger (SIGTRAP); does nothing without one, so a
// "retry" in a box never kills an undebugged process.
void DebugBreak();

// Writes a text to the debugger output (standard error here).
void DebugOutput(const char* text);

// What the Windows runtime's abort() does: raise the abort signal, whose
// default handling there ends the process with exit code 3.
[[noreturn]] void AbortProcess();

}  // namespace platform
