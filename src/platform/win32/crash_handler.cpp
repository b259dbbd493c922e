#include "platform/crash_handler.h"

#include <windows.h>
#include <dbghelp.h>
#include <io.h>

#include <cxxabi.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/charset.h"
#include "platform/desktop.h"
#include "platform/file_system.h"

namespace platform {
namespace {

// What a thread keeps back for the fault handling after its stack ran out:
// enough for the filter to hand the report to the reporting thread.
constexpr ULONG kStackGuaranteeBytes = 64 * 1024;
// The reporting thread does the heavy work (formatting, files, dbghelp, a
// transfer, message boxes) on a stack of its own.
constexpr SIZE_T kReportStackBytes = 8 * 1024 * 1024;
// abort() is reported with the code Windows gives a program that ends itself
// on a fatal error, and ends the process with the C runtime's abort code.
constexpr DWORD kAbortExceptionCode = 0x40000015;  // STATUS_FATAL_APP_EXIT
constexpr UINT kAbortExitCode = 3;
// ExceptionInformation[0] of an access violation.
constexpr ULONG_PTR kAccessRead = 0;
constexpr ULONG_PTR kAccessWrite = 1;
constexpr ULONG_PTR kAccessExecute = 8;

std::atomic<FaultFilter> g_filter{nullptr};
std::atomic<bool> g_locked{false};
std::atomic<bool> g_installed{false};
// The faulting thread whose report runs now, and the thread that runs it;
// 0 when none.
std::atomic<uint32_t> g_reportOwner{0};
std::atomic<uint32_t> g_reporter{0};

struct ExceptionName {
  DWORD code;
  const char* name;
  FaultKind kind;
};

const ExceptionName kExceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION", FaultKind::kAccessViolation},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR", FaultKind::kAccessViolation},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED", FaultKind::kAccessViolation},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT", FaultKind::kMisalignedAccess},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION", FaultKind::kIllegalInstruction},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION", FaultKind::kPrivilegedInstruction},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO", FaultKind::kDivideByZero},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW", FaultKind::kIntegerOverflow},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND", FaultKind::kFloatingPoint},
    {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK", FaultKind::kFloatingPoint},
    {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW", FaultKind::kStackOverflow},
    {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT", FaultKind::kBreakpoint},
    {kAbortExceptionCode, "STATUS_FATAL_APP_EXIT", FaultKind::kAbort},
};

const ExceptionName* FindException(DWORD code) {
  for (const ExceptionName& e : kExceptions)
    if (e.code == code) return &e;
  return nullptr;
}

void WriteRaw(const char* text) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (error && error != INVALID_HANDLE_VALUE)
    ::WriteFile(error, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

FaultAccess AccessOf(ULONG_PTR access) {
  switch (access) {
    case kAccessRead: return FaultAccess::kRead;
    case kAccessWrite: return FaultAccess::kWrite;
    case kAccessExecute: return FaultAccess::kExecute;
    default: return FaultAccess::kUnknown;
  }
}

FaultInfo ReadFault(EXCEPTION_POINTERS* pointers, uint32_t threadId) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  FaultInfo info;
  info.systemCode = record->ExceptionCode;
  const ExceptionName* known = FindException(record->ExceptionCode);
  info.kind = known ? known->kind : FaultKind::kUnknown;
  info.instructionAddress = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
  info.stackPointer = static_cast<uintptr_t>(pointers->ContextRecord->Rsp);
  info.threadId = threadId;
  info.context = pointers;
  const bool memoryFault = record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                           record->ExceptionCode == EXCEPTION_IN_PAGE_ERROR;
  if (memoryFault && record->NumberParameters >= 2) {
    info.access = AccessOf(record->ExceptionInformation[0]);
    info.systemDetail = static_cast<int32_t>(record->ExceptionInformation[0]);
    info.faultAddressKnown = true;
    info.faultAddress = static_cast<uintptr_t>(record->ExceptionInformation[1]);
  } else if (info.kind == FaultKind::kAbort) {
    info.senderProcessId = ::GetCurrentProcessId();
  } else {
    info.systemDetail = static_cast<int32_t>(record->ExceptionFlags);
    info.faultAddressKnown = true;
    info.faultAddress = info.instructionAddress;
  }
  return info;
}

// dbghelp is one state per process and not safe for two threads at once.
std::mutex g_SymbolsLock;
bool g_bSymbolsReady = false;

void PrepareSymbols() {
  if (g_bSymbolsReady) return;
  ::SymSetOptions(::SymGetOptions() | SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS |
                  SYMOPT_FAIL_CRITICAL_ERRORS);
  g_bSymbolsReady = ::SymInitialize(::GetCurrentProcess(), nullptr, TRUE) != FALSE;
}

// The faulting thread's call stack from the context the exception recorded.
void CaptureFrames(const CONTEXT& faultContext, HANDLE thread, FaultInfo* info) {
  std::lock_guard<std::mutex> guard(g_SymbolsLock);
  PrepareSymbols();
  CONTEXT context = faultContext;
  STACKFRAME64 frame;
  std::memset(&frame, 0, sizeof frame);
  frame.AddrPC.Offset = context.Rip;
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrStack.Offset = context.Rsp;
  frame.AddrStack.Mode = AddrModeFlat;
  frame.AddrFrame.Offset = context.Rbp;
  frame.AddrFrame.Mode = AddrModeFlat;
  int n = 0;
  while (n < kMaxFaultFrames &&
         ::StackWalk64(IMAGE_FILE_MACHINE_AMD64, ::GetCurrentProcess(), thread, &frame, &context,
                       nullptr, ::SymFunctionTableAccess64, ::SymGetModuleBase64, nullptr)) {
    if (frame.AddrPC.Offset == 0) break;
    info->frames[n++] = static_cast<uintptr_t>(frame.AddrPC.Offset);
  }
  // A walk that found nothing still names the faulting instruction.
  if (n == 0) info->frames[n++] = static_cast<uintptr_t>(faultContext.Rip);
  info->frameCount = n;
}

// The one report that runs at a time (g_reportOwner says whose), kept out
// of the faulting thread's stack, which may have run out.
struct ReportJob {
  EXCEPTION_POINTERS* pointers = nullptr;
  uint32_t threadId = 0;
  int result = kFaultContinueSearch;
};
ReportJob g_Job;
// The reporting thread waits for g_hRequest; the faulting thread for g_hDone.
HANDLE g_hRequest = nullptr;
HANDLE g_hDone = nullptr;
// The exception record last reported, so the filter does not report again
// what the stack-overflow handler has already reported.
std::atomic<const EXCEPTION_RECORD*> g_pReported{nullptr};

void RunReport() {
  FaultInfo info = ReadFault(g_Job.pointers, g_Job.threadId);
  HANDLE thread = ::OpenThread(THREAD_ALL_ACCESS, FALSE, g_Job.threadId);
  CaptureFrames(*g_Job.pointers->ContextRecord, thread, &info);
  if (thread) ::CloseHandle(thread);
  FaultFilter filter = g_filter.load();
  g_Job.result = filter ? filter(info) : kFaultContinueSearch;
}

// The reporting thread: made before any fault, with a stack of its own, so
// a thread whose stack ran out only has to wake it and wait.
DWORD WINAPI ReporterLoop(void* /*parameter*/) {
  g_reporter.store(::GetCurrentThreadId());
  for (;;) {
    if (::WaitForSingleObject(g_hRequest, INFINITE) != WAIT_OBJECT_0) return 1;
    RunReport();
    ::SetEvent(g_hDone);
  }
}

bool StartReporter() {
  HANDLE thread = ::CreateThread(nullptr, kReportStackBytes, ReporterLoop, nullptr,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  ::CloseHandle(thread);
  return true;
}

// One fault: waits for its turn, has the reporting thread run the filter
// while this thread waits, and ends the process when the filter says so.
// Uses as little of this thread's stack as it can.
int ReportFault(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  const UINT exitCode = code == kAbortExceptionCode ? kAbortExitCode : code;
  const uint32_t self = ::GetCurrentThreadId();
  if (g_reporter.load() == self || g_reportOwner.load() == self) {
    // A fault while this thread reports one: never recurse.
    WriteRaw("fatal: a second fault inside the crash handler ends the process\n");
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
  }
  uint32_t expected = 0;
  while (!g_reportOwner.compare_exchange_strong(expected, self)) {
    // Another thread reports a fault; this one waits its turn.
    expected = 0;
    ::Sleep(10);
  }
  g_pReported.store(pointers->ExceptionRecord);
  g_Job.pointers = pointers;
  g_Job.threadId = self;
  g_Job.result = kFaultContinueSearch;
  if (g_hRequest && g_hDone) {
    ::SetEvent(g_hRequest);
    ::WaitForSingleObject(g_hDone, INFINITE);
  } else {
    // No reporting thread to be had: the report runs on this stack.
    RunReport();
  }
  if (g_Job.result == kFaultExecuteHandler) ::TerminateProcess(::GetCurrentProcess(), exitCode);
  g_reportOwner.store(0);
  return g_Job.result;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  // Already reported by the stack-overflow handler, which left it to the system.
  if (g_pReported.load() == pointers->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
  return ReportFault(pointers) == kFaultExecuteHandler ? EXCEPTION_EXECUTE_HANDLER
                                                       : EXCEPTION_CONTINUE_SEARCH;
}

// A stack overflow is taken before the search for a handler, which itself
// needs more stack than is left: the report is handed over at once.
LONG WINAPI OnStackOverflow(EXCEPTION_POINTERS* pointers) {
  if (pointers->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW)
    return EXCEPTION_CONTINUE_SEARCH;
  ReportFault(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort() (also the end of an uncaught C++ exception) raises SIGABRT in the
// C runtime and never reaches the exception filter: it is reported from here
// with the context of this handler. When the report leaves the end to the
// system, the runtime's abort goes on and ends the process.
void OnAbortSignal(int /*signalNumber*/) {
  CONTEXT context;
  std::memset(&context, 0, sizeof context);
  ::RtlCaptureContext(&context);
  EXCEPTION_RECORD record;
  std::memset(&record, 0, sizeof record);
  record.ExceptionCode = kAbortExceptionCode;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  EXCEPTION_POINTERS pointers = {&record, &context};
  ReportFault(&pointers);
}

void InstallHandlers() {
  bool expected = false;
  if (!g_installed.compare_exchange_strong(expected, true)) return;
  PrepareThreadForFaults();
  g_hRequest = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  g_hDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!g_hRequest || !g_hDone || !StartReporter()) {
    WriteRaw("crash handler: no reporting thread; reports run on the faulting thread\n");
    g_hRequest = g_hDone = nullptr;
  }
  ::AddVectoredExceptionHandler(1, OnStackOverflow);
  ::SetUnhandledExceptionFilter(OnUnhandledException);
  std::signal(SIGABRT, OnAbortSignal);
}

std::string Utf8Of(const wchar_t* text) {
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
}

std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// GCC's names come mangled where the debug information gives the linkage name.
std::string Demangle(const char* name) {
  if (!name || !*name) return std::string();
  if (std::strncmp(name, "_Z", 2) != 0) return name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = (status == 0 && demangled) ? demangled : name;
  std::free(demangled);
  const size_t open = result.find('(');
  return open == std::string::npos || open == 0 ? result : result.substr(0, open);
}

void DescribeModule(uintptr_t lookup, StackFrameInfo* frame) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(lookup), &module))
    return;
  wchar_t path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(module, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return;
  frame->modulePath = Utf8Of(path);
  frame->module = BaseName(frame->modulePath);
  frame->moduleOffset = frame->address - reinterpret_cast<uintptr_t>(module);
}

void DescribeSymbol(uintptr_t lookup, StackFrameInfo* frame) {
  HANDLE process = ::GetCurrentProcess();
  alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];
  std::memset(buffer, 0, sizeof buffer);
  SYMBOL_INFO* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
  symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
  symbol->MaxNameLen = MAX_SYM_NAME;
  DWORD64 displacement = 0;
  if (::SymFromAddr(process, lookup, &displacement, symbol) && symbol->Name[0])
    frame->function = Demangle(symbol->Name);
  IMAGEHLP_LINE64 line;
  std::memset(&line, 0, sizeof line);
  line.SizeOfStruct = sizeof line;
  DWORD lineDisplacement = 0;
  if (::SymGetLineFromAddr64(process, lookup, &lineDisplacement, &line)) {
    if (line.FileName && *line.FileName) frame->file = line.FileName;
    if (line.LineNumber > 0) frame->line = std::to_string(line.LineNumber);
  }
}

// The faults are deliberate: nothing may see through them and leave them out.
__attribute__((noinline)) void WriteToNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

__attribute__((noinline)) void DivideByZero() {
  volatile int numerator = 1;
  volatile int denominator = 0;
  volatile int result = numerator / denominator;
  (void)result;
}

// Endless recursion until the stack runs out.
__attribute__((noinline)) int Recurse(volatile int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return frame[0];  // never: the depth only grows
  return Recurse(depth + 1) + frame[0];
}

}  // namespace

FaultFilter SetUnhandledExceptionFilter(FaultFilter filter) {
  if (g_locked.load()) return nullptr;
  InstallHandlers();
  return g_filter.exchange(filter);
}

void LockUnhandledExceptionFilter() { g_locked.store(true); }

bool PrepareThreadForFaults() {
  ULONG reserve = kStackGuaranteeBytes;
  return ::SetThreadStackGuarantee(&reserve) != FALSE;
}

void ParkFaultingThread() {
  // Called on the reporting thread: the faulting thread waits for it for
  // good, and a new reporting thread takes the next fault.
  if (g_reporter.load() == ::GetCurrentThreadId()) {
    g_reporter.store(0);
    if (!StartReporter()) g_hRequest = g_hDone = nullptr;
  }
  g_reportOwner.store(0);
  for (;;) ::Sleep(INFINITE);
}

std::string FaultCodeText(const FaultInfo& info) {
  const ExceptionName* known = FindException(info.systemCode);
  char text[64];
  std::snprintf(text, sizeof text, "%s (0x%08lx)", known ? known->name : "EXCEPTION",
                static_cast<unsigned long>(info.systemCode));
  return text;
}

std::string FaultDetailText(const FaultInfo& info) {
  const char* word = nullptr;
  if (info.systemCode == EXCEPTION_ACCESS_VIOLATION || info.systemCode == EXCEPTION_IN_PAGE_ERROR) {
    switch (info.access) {
      case FaultAccess::kRead: word = "read"; break;
      case FaultAccess::kWrite: word = "write"; break;
      case FaultAccess::kExecute: word = "execute"; break;
      case FaultAccess::kUnknown: word = "access"; break;
    }
  } else if (info.kind == FaultKind::kAbort) {
    word = "abort()";
  } else {
    word = (info.systemDetail & EXCEPTION_NONCONTINUABLE) ? "EXCEPTION_NONCONTINUABLE" : "flags";
  }
  return std::string(word) + " (" + std::to_string(info.systemDetail) + ")";
}

std::vector<StackFrameInfo> DescribeFrames(const uintptr_t* frames, int count) {
  std::vector<StackFrameInfo> result;
  std::lock_guard<std::mutex> guard(g_SymbolsLock);
  PrepareSymbols();
  for (int i = 0; i < count; ++i) {
    StackFrameInfo frame;
    frame.address = frames[i];
    frame.function = "??";
    frame.module = "??";
    frame.file = "??";
    frame.line = "0";
    // Outer frames hold return addresses: the call is the byte before.
    const uintptr_t lookup = (i > 0 && frames[i] > 0) ? frames[i] - 1 : frames[i];
    DescribeModule(lookup, &frame);
    if (g_bSymbolsReady) DescribeSymbol(lookup, &frame);
    result.push_back(frame);
  }
  return result;
}

namespace {

// Leaves the reporting thread itself (its stack is the report's own work)
// out of the dump.
BOOL CALLBACK LeaveOutReporter(void* /*parameter*/, const PMINIDUMP_CALLBACK_INPUT input,
                               PMINIDUMP_CALLBACK_OUTPUT /*output*/) {
  if (!input) return TRUE;
  if (input->CallbackType == IncludeThreadCallback)
    return input->IncludeThread.ThreadId != ::GetCurrentThreadId();
  if (input->CallbackType == ThreadCallback)
    return input->Thread.ThreadId != ::GetCurrentThreadId();
  return TRUE;
}

}  // namespace

bool WriteFaultDump(FILE* file, const FaultInfo& info,
                    const std::vector<StackFrameInfo>& /*frames*/) {
  if (!file || std::fflush(file) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  EXCEPTION_POINTERS* pointers =
      static_cast<EXCEPTION_POINTERS*>(const_cast<void*>(info.context));
  MINIDUMP_EXCEPTION_INFORMATION exception;
  exception.ThreadId = info.threadId;
  exception.ExceptionPointers = pointers;
  exception.ClientPointers = FALSE;
  MINIDUMP_CALLBACK_INFORMATION callback;
  callback.CallbackRoutine = LeaveOutReporter;
  callback.CallbackParam = nullptr;
  // A handle of its own that the symbol handler knows without any module
  // (no invasion): Wine's dbghelp then leaves out the unwind tables of every
  // module, thousands of small blocks that take it most of a minute to
  // write. The module list itself comes from the loader's list either way.
  HANDLE process = ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, ::GetCurrentProcessId());
  std::lock_guard<std::mutex> guard(g_SymbolsLock);
  const bool bare = process && ::SymInitialize(process, nullptr, FALSE);
  const BOOL written = ::MiniDumpWriteDump(process ? process : ::GetCurrentProcess(),
                                           ::GetCurrentProcessId(), handle, MiniDumpNormal,
                                           pointers ? &exception : nullptr, nullptr, &callback);
  const DWORD error = written ? 0 : ::GetLastError();
  if (bare) ::SymCleanup(process);
  if (process) ::CloseHandle(process);
  if (!written) SetLastError(static_cast<int>(error));
  return written != FALSE;
}

bool WriteStreamDirect(FILE* file, const char* data, size_t size) {
  if (!file) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) return false;
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    if (!::WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

void ShowMouseCursor() { GetDesktop().ShowMouseCursor(); }

bool CauseFault(FaultKind kind) {
  switch (kind) {
    case FaultKind::kAccessViolation: WriteToNull(); return false;
    case FaultKind::kIllegalInstruction: __builtin_trap();
    case FaultKind::kDivideByZero: DivideByZero(); return false;
    case FaultKind::kStackOverflow: Recurse(0); return false;
    case FaultKind::kAbort: std::abort();
    default: return false;  // no bus errors here
  }
}

void QuietSystemCrashHandling() {
  ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

}  // namespace platform
