// Fatal-fault handling standing in for SetUnhandledExceptionFilter, the
// exception record and context it hands over, the dbghelp call stack and
// MiniDumpWriteDump.
//
// Reproduces: one process-wide filter that runs on whichever thread faulted;
// its result chooses between ending the process (execute handler) and the
// system's own crash handling (continue search); locking the filter so that
// every later SetUnhandledExceptionFilter returns at once (with null) and
// changes nothing, as the Windows program does by patching that function.
//
// On this platform a fault is one of the fatal signals SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT, caught with sigaction on an alternate stack.
//  - Execute handler: the process ends with _exit(128 + signal number), the
//    code a shell shows for a death by that signal, without a core file.
//  - Continue search: the signal's default action is restored and the signal
//    raised again, so the process dies of it as it would have without us.
//  - A second fault on a thread that is already inside the filter ends the
//    process at once with _exit(128 + signal number): the filter never recurses.
//  - A fault on another thread while one filter runs waits until that filter
//    has finished (or parked its thread) and then runs the filter in turn.
//
// Does not reproduce: C++ and other software exceptions that are not one of
// these signals (an uncaught C++ exception ends in abort, which is caught);
// the Windows minidump format (the dump is a text file of our own, described
// in docs/crash_dump_format.md); the alternate stack of threads other than the
// installing one, unless they call PrepareThreadForFaults, so a stack overflow
// on such a thread ends the process without a report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

constexpr int kMaxFaultFrames = 64;

// What the filter learns of a fault (EXCEPTION_POINTERS).
struct FaultInfo {
  int signalNumber = 0;
  int signalCode = 0;                // si_code
  uintptr_t faultAddress = 0;        // si_addr: the data address of a memory fault
  uintptr_t instructionAddress = 0;  // where the thread stood
  uintptr_t stackPointer = 0;
  int senderPid = 0;                 // for signals sent by kill/raise/abort
  uint32_t threadId = 0;
  int frameCount = 0;
  uintptr_t frames[kMaxFaultFrames] = {};  // innermost first, from the faulting instruction
  const void* context = nullptr;           // the thread's ucontext_t
};

enum : int {
  kFaultContinueSearch = 0,  // EXCEPTION_CONTINUE_SEARCH
  kFaultExecuteHandler = 1,  // EXCEPTION_EXECUTE_HANDLER
};

using FaultFilter = int (*)(const FaultInfo& info);

// Makes filter the process's filter and returns the previous one. The first
// call installs the signal handlers and gives the calling thread an alternate
// stack. Once the filter is locked, returns null and changes nothing.
FaultFilter SetUnhandledExceptionFilter(FaultFilter filter);

// Makes every later SetUnhandledExceptionFilter ineffective.
void LockUnhandledExceptionFilter();

// Gives the calling thread an alternate signal stack, so that even a stack
// overflow on it reaches the filter. Returns false when that fails.
bool PrepareThreadForFaults();

// Called by a filter on a thread that must not go on: lets the next faulting
// thread run the filter, then blocks the calling thread forever.
[[noreturn]] void ParkFaultingThread();

// "SIGSEGV" and the like; "SIG<number>" for other signals.
std::string SignalName(int signalNumber);
// "SEGV_MAPERR", "SI_TKILL" and the like; the number for unknown codes.
std::string SignalCodeName(int signalNumber, int signalCode);

// One call-stack frame as the record shows it. Texts are in the host charset;
// what cannot be found is "??" (file) or "0" (line).
struct StackFrameInfo {
  uintptr_t address = 0;
  std::string function;     // demangled, "??" when unknown
  std::string module;       // file name of the executable or library
  std::string modulePath;   // its full path
  uintptr_t moduleOffset = 0;
  std::string file;         // source file, "??" when unknown
  std::string line;         // source line, "0" when unknown
};

// Resolves frames through the dynamic symbol table and, where the program
// carries debug information, through /usr/bin/addr2line (started without a
// shell) for function, file and line.
std::vector<StackFrameInfo> DescribeFrames(const uintptr_t* frames, int count);

// Writes the dump of docs/crash_dump_format.md: signal, fault address,
// registers, call stack, the stack's memory near the stack pointer, threads
// and the memory map. Returns false (errno set) when the file cannot be written.
bool WriteFaultDump(FILE* file, const FaultInfo& info,
                    const std::vector<StackFrameInfo>& frames);

// Writes bytes straight to the stream's file descriptor, past the stream's
// buffer and lock, which the faulting thread itself may hold. Returns false
// when not every byte could be written.
bool WriteStreamDirect(FILE* file, const char* data, size_t size);

// ShowCursor(TRUE): makes the mouse cursor visible over the tool's window.
void ShowMouseCursor();

}  // namespace platform
