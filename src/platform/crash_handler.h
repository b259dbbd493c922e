// Fatal-fault handling standing in for SetUnhandledExceptionFilter, the
// exception record and context it hands over, the dbghelp call stack and
// MiniDumpWriteDump.
//
// Reproduces: one process-wide filter that runs for whichever thread faulted;
// its result chooses between ending the process (execute handler) and the
// system's own crash handling (continue search); locking the filter so that
// every later SetUnhandledExceptionFilter returns at once (with null) and
// changes nothing, as the Windows program does by patching that function.
//  - A second fault inside the filter ends the process at once: the filter
//    never recurses.
//  - A fault on another thread while one filter runs waits until that filter
//    has finished (or parked its thread) and then runs the filter in turn.
//
// Linux: a fault is one of the fatal signals SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGABRT, caught with sigaction on an alternate stack, and the filter
// runs on the faulting thread.
//  - Execute handler: the process ends with _exit(128 + signal number), the
//    code a shell shows for a death by that signal, without a core file.
//  - Continue search: the signal's default action is restored and the signal
//    raised again, so the process dies of it as it would have without us.
//  - A second fault: _exit(128 + signal number).
//  - The dump is a text file of our own (docs/crash_dump_format.md); threads
//    other than the installing one get an alternate stack only when they call
//    PrepareThreadForFaults, so a stack overflow on another thread ends the
//    process without a report.
//
// Windows: the unhandled-exception filter of the system, and SIGABRT of the C
// runtime (abort, an uncaught C++ exception) turned into the same report. The
// filter runs on a reporting thread of its own with a stack of its own while
// the faulting thread waits, so a stack overflow leaves the report room; the
// faulting thread keeps a reserved stack (SetThreadStackGuarantee) for the
// few calls that hand over.
//  - Execute handler: the process ends with the exception code as exit code
//    (3 for abort, as the C runtime's own abort ends).
//  - Continue search: the system's crash handling (the debugger named in
//    AeDebug, or Windows Error Reporting).
//  - A second fault: the process ends at once with that fault's code.
//  - The dump is a minidump (MiniDumpWriteDump).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

constexpr int kMaxFaultFrames = 64;

// What failed, in this layer's own terms.
enum class FaultKind {
  kUnknown,
  kAccessViolation,       // a read, write or execution at a bad address
  kMisalignedAccess,      // a bus error: misaligned, or memory whose backing went away
  kIllegalInstruction,
  kPrivilegedInstruction,
  kDivideByZero,          // integer division
  kIntegerOverflow,
  kFloatingPoint,         // a floating-point exception
  kStackOverflow,
  kBreakpoint,            // a trap instruction
  kAbort,                 // abort(), also an uncaught C++ exception
};

// For an access violation: what the faulting instruction tried.
enum class FaultAccess {
  kUnknown,
  kRead,
  kWrite,
  kExecute,
};

// What the filter learns of a fault (EXCEPTION_POINTERS).
struct FaultInfo {
  FaultKind kind = FaultKind::kUnknown;
  FaultAccess access = FaultAccess::kUnknown;
  bool faultAddressKnown = false;    // false for faults sent by a process (abort)
  uintptr_t faultAddress = 0;        // the data address of a memory fault, else the instruction's
  uintptr_t instructionAddress = 0;  // where the thread stood
  uintptr_t stackPointer = 0;
  uint32_t senderProcessId = 0;      // a fault sent by a process (kill, raise, abort); 0 otherwise
  uint32_t threadId = 0;             // as GetCurrentThreadId gives it
  // The system's own number for the fault and its detail, read only by
  // FaultCodeText and FaultDetailText (and the dump).
  uint32_t systemCode = 0;
  int32_t systemDetail = 0;
  int frameCount = 0;
  uintptr_t frames[kMaxFaultFrames] = {};  // innermost first, from the faulting instruction
  const void* context = nullptr;           // the backend's own record of the thread's state
};

enum : int {
  kFaultContinueSearch = 0,  // EXCEPTION_CONTINUE_SEARCH
  kFaultExecuteHandler = 1,  // EXCEPTION_EXECUTE_HANDLER
};

using FaultFilter = int (*)(const FaultInfo& info);

// Makes filter the process's filter and returns the previous one. The first
// call installs the system's handlers and prepares the calling thread (see
// PrepareThreadForFaults). Once the filter is locked, returns null and
// changes nothing.
FaultFilter SetUnhandledExceptionFilter(FaultFilter filter);

// Makes every later SetUnhandledExceptionFilter ineffective.
void LockUnhandledExceptionFilter();

// Gives the calling thread the stack reserve a report needs, so that even a
// stack overflow on it reaches the filter. Returns false when that fails.
bool PrepareThreadForFaults();

// Called by a filter on a thread that must not go on: lets the next faulting
// thread run the filter, then blocks the faulting thread forever.
[[noreturn]] void ParkFaultingThread();

// "access violation", "stack overflow" and the like.
const char* FaultKindName(FaultKind kind);
// The system's name and number of the fault as the crash record shows them:
// "SIGSEGV (11)", "EXCEPTION_ACCESS_VIOLATION (0xc0000005)".
std::string FaultCodeText(const FaultInfo& info);
// Its detail: "SEGV_MAPERR (1)", "SI_TKILL (-6)", "write (1)".
std::string FaultDetailText(const FaultInfo& info);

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

// Resolves frames to function, module, file and line: on Linux through the
// dynamic symbol table and, where the program carries debug information,
// /usr/bin/addr2line (started without a shell); on Windows through dbghelp
// (SymFromAddr, SymGetLineFromAddr64).
std::vector<StackFrameInfo> DescribeFrames(const uintptr_t* frames, int count);

// Writes the dump: on Linux the text dump of docs/crash_dump_format.md
// (signal, fault address, registers, call stack, the stack's memory near the
// stack pointer, threads and the memory map), on Windows a minidump. Returns
// false (GetLastError-style code in errno) when the file cannot be written.
bool WriteFaultDump(FILE* file, const FaultInfo& info,
                    const std::vector<StackFrameInfo>& frames);

// Writes bytes straight to the stream's file, past the stream's buffer and
// lock, which the faulting thread itself may hold. Returns false when not
// every byte could be written.
bool WriteStreamDirect(FILE* file, const char* data, size_t size);

// ShowCursor(TRUE): makes the mouse cursor visible over the tool's window.
void ShowMouseCursor();

// Faults on purpose with the given kind on the calling thread, for the crash
// probe and for checking a build's crash handling. Returns false, without a
// fault, when this system cannot cause that kind.
bool CauseFault(FaultKind kind);

// Leaves no core file behind when the system's own crash handling ends the
// process (the report is the dump), and no crash dialog of the system.
void QuietSystemCrashHandling();

}  // namespace platform
