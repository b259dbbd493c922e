/*
 * Catches fatal signals, lets one thread at a time describe the fault in a FaultInfo, hands it to
 * the registered filter, then ends the process by exiting or by re-raising the signal with its
 * default action. SetUnhandledExceptionFilter installs the handlers on its first call, and
 * LockUnhandledExceptionFilter freezes the filter after that. Handlers run on a per-thread
 * alternate stack, so a thread that overflows its own stack can still be reported;
 * PrepareThreadForFaults maps that stack and a thread-local owner unmaps it when the thread ends.
 * DescribeFrames resolves addresses through dladdr, /proc/self/maps and addr2line, and
 * WriteFaultDump writes a sectioned text dump.
 */
#include "platform/crash_handler.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/launch.h"
#include "platform/posix/native_handle.h"
#include "platform/system_info.h"

namespace platform {
namespace {

// The signals InstallHandlers routes to OnFatalSignal.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The filter does heavy work (formatting, files, a transfer, message boxes),
// so the alternate stack is as large as a normal thread's first megabytes.
constexpr size_t kAltStackSize = 4 * 1024 * 1024;
// At most this many bytes of raw stack go into the dump, counted upward from the stack pointer.
constexpr size_t kStackDumpBytes = 4096;
constexpr const char* kAddr2Line = "/usr/bin/addr2line";
// After this many milliseconds addr2line is killed and its output is dropped.
constexpr int kAddr2LineTimeoutMs = 15000;

// The alternate stack this thread was given; the system keeps no record of
// it, so it is unmapped here when the thread ends (every upload has a worker).
struct AltStackOwner {
  // Stays null when the thread already had an alternate stack, so the destructor leaves a stack it
  // did not map alone.
  void* memory = nullptr;
  ~AltStackOwner() {
    if (!memory) return;
    stack_t off;
    std::memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    // The memory is unmapped only after disabling succeeded, so the kernel never keeps a freed
    // stack registered.
    if (::sigaltstack(&off, nullptr) == 0) ::munmap(memory, kAltStackSize);
  }
};
thread_local AltStackOwner t_altStack;

// Read inside the signal handler; null means no filter, and the process then dies by the signal.
std::atomic<FaultFilter> g_filter{nullptr};
// Once set, SetUnhandledExceptionFilter returns null and leaves the filter unchanged.
std::atomic<bool> g_locked{false};
// Lets only the first InstallHandlers call do its work.
std::atomic<bool> g_handlersInstalled{false};
// The thread id that runs the filter now, 0 when none does.
std::atomic<uint32_t> g_reportOwner{0};

// The kernel thread id, the same value GetCurrentThreadId returns; it serves as the owner token,
// so 0 can mean no owner.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// Calls write directly instead of stdio, so no stream lock is taken while inside the handler.
void WriteRaw(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Restores the default action and unblocks the signal before raising it, so the parent sees a
// death by this signal rather than an exit code.
[[noreturn]] void DieOfSignal(int signalNumber) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signalNumber);
  // Only reached when the default action did not end the process.
  ::_exit(128 + signalNumber);
}

// Takes the saved program counter and stack pointer from the signal context; on other
// architectures both are 0.
void ReadContext(const void* context, uintptr_t* instruction, uintptr_t* stack) {
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  *instruction = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  *stack = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  *instruction = static_cast<uintptr_t>(uc->uc_mcontext.pc);
  *stack = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
  *instruction = 0;
  *stack = 0;
#endif
}

// How far below the stack pointer a bad access still counts as the stack
// running into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

// What the page-fault error code of x86-64 says of the access: bit 1 a
// write, bit 4 an instruction fetch.
FaultAccess ReadAccess(const void* context) {
#if defined(__x86_64__)
  const greg_t error = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR];
  // The fetch bit is tested first: an error code of 0x14 gives execute, 0x6 gives write and 0x4
  // gives read.
  if (error & 0x10) return FaultAccess::kExecute;
  return (error & 0x2) ? FaultAccess::kWrite : FaultAccess::kRead;
#else
  (void)context;
  return FaultAccess::kUnknown;
#endif
}

// Maps the signal and its code to the layer's fault kinds.
void ClassifyFault(int signalNumber, const void* context, FaultInfo* info) {
  // si_code as OnFatalSignal stored it.
  const int code = info->systemDetail;
  switch (signalNumber) {
    case SIGSEGV: {
      info->kind = FaultKind::kAccessViolation;
      // A signal sent by another process carries no address, so it stays a plain access violation.
      if (!info->faultAddressKnown) break;
      info->access = context ? ReadAccess(context) : FaultAccess::kUnknown;
      // An address within 64 KiB of the stack pointer, on either side, counts as overflow: with sp
      // 0x7000000 a fault at 0x6fff000 is 4096 below and qualifies, while a null access does not.
      const uintptr_t sp = info->stackPointer;
      if (sp != 0 && info->faultAddress < sp + kStackOverflowReach &&
          info->faultAddress + kStackOverflowReach > sp)
        info->kind = FaultKind::kStackOverflow;
      break;
    }
    case SIGBUS: info->kind = FaultKind::kMisalignedAccess; break;
    case SIGILL:
      // Privileged opcodes and registers are told apart from every other illegal instruction.
      info->kind = (code == ILL_PRVOPC || code == ILL_PRVREG) ? FaultKind::kPrivilegedInstruction
                                                              : FaultKind::kIllegalInstruction;
      break;
    case SIGFPE:
      // Integer divide and integer overflow have their own kinds; every other floating-point code
      // falls into kFloatingPoint.
      info->kind = code == FPE_INTDIV   ? FaultKind::kDivideByZero
                   : code == FPE_INTOVF ? FaultKind::kIntegerOverflow
                                        : FaultKind::kFloatingPoint;
      break;
    case SIGTRAP: info->kind = FaultKind::kBreakpoint; break;
    case SIGABRT: info->kind = FaultKind::kAbort; break;
    default: info->kind = FaultKind::kUnknown; break;
  }
}

// The call stack of the faulting thread: the unwinder walks through the
// kernel's signal frame, so the frames from the interrupted instruction on are
// the thread's own; the handler's frames before it are dropped.
void CaptureFrames(FaultInfo* info) {
  // Eight extra slots leave room for the handler's own frames, which are dropped.
  void* raw[kMaxFaultFrames + 8];
  int count = ::backtrace(raw, kMaxFaultFrames + 8);
  int first = -1;
  for (int i = 0; i < count; ++i) {
    // The first entry equal to the saved program counter is where the thread's own frames start.
    if (reinterpret_cast<uintptr_t>(raw[i]) == info->instructionAddress) {
      first = i;
      break;
    }
  }
  int n = 0;
  if (first < 0) {
    // The unwinder could not pass the signal frame (a jump to a bad
    // address): the faulting instruction alone, then what was found.
    info->frames[n++] = info->instructionAddress;
    // Drops the innermost captured entry and keeps the rest after the faulting address.
    first = count > 0 ? 1 : 0;
  }
  // Stops at kMaxFaultFrames, so deep stacks are cut at the outer end.
  for (int i = first; i < count && n < kMaxFaultFrames; ++i)
    info->frames[n++] = reinterpret_cast<uintptr_t>(raw[i]);
  info->frameCount = n;
}

void OnFatalSignal(int signalNumber, siginfo_t* signalInfo, void* context) {
  // The helpers below may change errno, so it is put back before the filter runs and the filter
  // sees the interrupted code's value.
  const int savedErrno = errno;
  const uint32_t self = CurrentThreadId();
  // With SA_NODEFER a fault inside the filter arrives here on the same thread.
  if (g_reportOwner.load() == self) {
    // A fault while this thread reports one: never recurse.
    WriteRaw("fatal: a second fault inside the crash handler ends the process\n");
    ::_exit(128 + signalNumber);
  }
  uint32_t expected = 0;
  // On failure compare_exchange puts the current owner into expected, so expected is reset to 0
  // before each try. Waiters poll every 10 ms; the only release in this file is
  // ParkFaultingThread.
  while (!g_reportOwner.compare_exchange_strong(expected, self)) {
    // Another thread reports a fault; this one waits its turn.
    expected = 0;
    struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }

  FaultInfo info;
  info.systemCode = static_cast<uint32_t>(signalNumber);
  info.systemDetail = signalInfo ? signalInfo->si_code : 0;
  // A positive code is the kernel's own report of a fault with its address;
  // zero or less is a signal some process sent (kill, raise, abort).
  info.faultAddressKnown = info.systemDetail > 0;
  info.faultAddress = signalInfo ? reinterpret_cast<uintptr_t>(signalInfo->si_addr) : 0;
  // The sender's pid is kept only for signals that a process sent.
  info.senderProcessId =
      (signalInfo && !info.faultAddressKnown) ? static_cast<uint32_t>(signalInfo->si_pid) : 0;
  info.threadId = self;
  info.context = context;
  ReadContext(context, &info.instructionAddress, &info.stackPointer);
  ClassifyFault(signalNumber, context, &info);
  CaptureFrames(&info);

  // With no filter, the result is kFaultContinueSearch, which leads to DieOfSignal.
  FaultFilter filter = g_filter.load();
  errno = savedErrno;
  const int result = filter ? filter(info) : kFaultContinueSearch;
  // The handled result exits quietly with 128 plus the signal, so SIGSEGV (11) gives 139; any
  // other result dies by the signal itself.
  if (result == kFaultExecuteHandler) ::_exit(128 + signalNumber);
  DieOfSignal(signalNumber);
}

void InstallHandlers() {
  bool expected = false;
  // The first caller flips the flag; every later call returns here.
  if (!g_handlersInstalled.compare_exchange_strong(expected, true)) return;
  // The unwinder loads its library on first use; doing that now keeps the
  // first backtrace inside the handler from loading code.
  void* warm[4];
  ::backtrace(warm, 4);
  // Only the installing thread gets an alternate stack here; each other thread must call
  // PrepareThreadForFaults itself.
  PrepareThreadForFaults();
  for (int signalNumber : kFatalSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFatalSignal;
    // NODEFER lets a fault inside the filter reach the handler again, which
    // then ends the process instead of the kernel killing it unexplained.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    // No other signals are blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
  }
}

// One line of /proc/self/maps: an address range, permissions, file offset and an optional path.
struct MapEntry {
  uintptr_t start = 0;
  uintptr_t end = 0;
  uint64_t offset = 0;
  std::string perms;
  std::string path;
};

// Splits the maps text into lines and skips any line without the first four fields. %n records
// where the path starts after the device and inode, so "7f00-7f10 r-xp 00001000 08:01 12
// /lib/x.so" gives start 0x7f00, offset 0x1000 and path "/lib/x.so".
std::vector<MapEntry> ReadMaps() {
  std::vector<MapEntry> maps;
  const std::string text = ReadProcFile("/proc/self/maps");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    unsigned long start = 0, end = 0, offset = 0;
    // Seven characters plus the terminator, matching %7s.
    char perms[8] = {0};
    int pathAt = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %*s %*s%n", &start, &end, perms, &offset,
                    &pathAt) < 4)
      continue;
    MapEntry entry;
    entry.start = start;
    entry.end = end;
    entry.offset = offset;
    entry.perms = perms;
    // Anonymous mappings end after the inode and keep an empty path.
    if (pathAt > 0 && static_cast<size_t>(pathAt) < line.size()) {
      size_t p = line.find_first_not_of(' ', static_cast<size_t>(pathAt));
      if (p != std::string::npos) entry.path = line.substr(p);
    }
    maps.push_back(entry);
  }
  return maps;
}

// Returns the first range holding the address, or null.
const MapEntry* FindMapping(const std::vector<MapEntry>& maps, uintptr_t address) {
  for (const MapEntry& m : maps)
    if (address >= m.start && address < m.end) return &m;
  return nullptr;
}

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Returns the name unchanged when it is not a mangled name, and an empty string for null or empty
// input.
std::string Demangle(const char* name) {
  if (!name || !*name) return std::string();
  int status = 0;
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = (status == 0 && demangled) ? demangled : name;
  std::free(demangled);
  return result;
}

// "ns::Name(int, char const*) const" -> "ns::Name": the record adds its own "()".
std::string WithoutParameters(const std::string& function) {
  std::string name = function;
  const std::string constSuffix = " const";
  if (name.size() > constSuffix.size() &&
      name.compare(name.size() - constSuffix.size(), constSuffix.size(), constSuffix) == 0)
    name.resize(name.size() - constSuffix.size());
  // A name without a parameter list, such as "main", comes back unchanged.
  if (name.empty() || name.back() != ')') return function;
  int depth = 0;
  // Walks from the end, counting parentheses, so nested lists are skipped: in "ns::f(void
  // (*)(int))" the depth goes 1, 2, 1, 2, 1 and reaches 0 at the outer "(", which leaves "ns::f".
  for (size_t i = name.size(); i-- > 0;) {
    if (name[i] == ')') ++depth;
    // A name that is all parentheses is returned whole.
    if (name[i] == '(' && --depth == 0) return i > 0 ? name.substr(0, i) : function;
  }
  return function;
}

std::string Hex(uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

// Runs addr2line on one module and returns its output, empty on any failure.
// The program path is fixed and no shell is involved, so a module path with
// unusual characters is only ever an argument.
std::string RunAddr2Line(const std::string& modulePath, const std::vector<std::string>& addresses) {
  // If the program is missing, the result is empty and frames keep their dladdr names.
  if (::access(kAddr2Line, X_OK) != 0) return std::string();
  PipeEnd readEnd;
  PipeEnd writeEnd;
  if (!CreatePipe(readEnd, writeEnd)) return std::string();

  // Fixes the locale, so the output format does not depend on the user's settings.
  const std::vector<std::string> env = {"LC_ALL=C"};
  LaunchOptions options;
  // -f prints the function name, -C demangles it and -e names the module; each address gives two
  // output lines, the function and then file:line.
  options.vecArgv = {kAddr2Line, "-f", "-C", "-e", modulePath};
  options.vecArgv.insert(options.vecArgv.end(), addresses.begin(), addresses.end());
  options.pEnvironment = &env;
  options.stdOut = ChildStream::To(writeEnd);
  options.stdErr = ChildStream::NullDevice();
  Process child = LaunchProcess(options);
  // The parent drops its copy of the write end, so the read sees end of file once the child exits.
  writeEnd.Reset();
  if (!child.IsValid()) return std::string();

  std::string output;
  // Unsigned subtraction keeps the time left correct even when the tick count wraps before the
  // deadline.
  const uint32_t deadline = GetTickCount() + kAddr2LineTimeoutMs;
  bool timedOut = false;
  for (;;) {
    int left = static_cast<int>(deadline - GetTickCount());
    if (left <= 0) {
      timedOut = true;
      break;
    }
    struct pollfd p = {NativeHandleAccess::Fd(readEnd), POLLIN, 0};
    int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      // A poll timeout counts as timed out; any other poll error just ends reading and keeps the
      // output so far.
      timedOut = ready == 0;
      break;
    }
    char buffer[4096];
    ssize_t n = ::read(NativeHandleAccess::Fd(readEnd), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file or a read error ends the loop.
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  readEnd.Reset();
  // The child is killed only after a timeout, but it is always waited for, so no zombie is left.
  if (timedOut) child.Terminate();
  child.WaitForExit();
  // After a timeout any partial output is discarded.
  return timedOut ? std::string() : output;
}

// Reads the ELF header mapped at the module base; ET_EXEC marks a program linked at fixed
// addresses.
bool IsFixedAddressExecutable(const void* base) {
  const unsigned char* ident = static_cast<const unsigned char*>(base);
  if (!ident || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
  return reinterpret_cast<const ElfW(Ehdr)*>(base)->e_type == ET_EXEC;
}

void FillFromAddr2Line(const std::string& modulePath, const std::vector<size_t>& indices,
                       const std::vector<std::string>& addresses,
                       std::vector<StackFrameInfo>* frames) {
  // Consumes the output two lines per address, in the same order as indices, and stops at the
  // first incomplete pair.
  const std::string output = RunAddr2Line(modulePath, addresses);
  size_t pos = 0;
  for (size_t k = 0; k < indices.size() && pos < output.size(); ++k) {
    size_t eol = output.find('\n', pos);
    if (eol == std::string::npos) break;
    std::string function = output.substr(pos, eol - pos);
    pos = eol + 1;
    eol = output.find('\n', pos);
    if (eol == std::string::npos) eol = output.size();
    std::string where = output.substr(pos, eol - pos);
    pos = eol + 1;

    StackFrameInfo& frame = (*frames)[indices[k]];
    if (function != "??" && !function.empty()) frame.function = WithoutParameters(function);
    size_t space = where.find(' ');  // " (discriminator N)"
    if (space != std::string::npos) where.resize(space);
    // The last colon splits, so "/src/a.cpp:42 (discriminator 3)" becomes file "/src/a.cpp" and
    // line "42".
    size_t colon = where.rfind(':');
    if (colon == std::string::npos) continue;
    std::string file = where.substr(0, colon);
    std::string line = where.substr(colon + 1);
    if (file != "??" && !file.empty()) frame.file = file;
    // "?" and "0" mean addr2line knew no line.
    if (!line.empty() && line != "?" && line != "0") frame.line = line;
  }
}

// Writes one general register per line as a name and 16 hex digits, or "unavailable" without a
// context.
void WriteRegisters(FILE* file, const void* context) {
  if (!context) {
    std::fprintf(file, "unavailable\n");
    return;
  }
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  struct Named {
    const char* name;
    int index;
  };
  static const Named kRegisters[] = {
      {"rax", REG_RAX}, {"rbx", REG_RBX},       {"rcx", REG_RCX}, {"rdx", REG_RDX},
      {"rsi", REG_RSI}, {"rdi", REG_RDI},       {"rbp", REG_RBP}, {"rsp", REG_RSP},
      {"r8", REG_R8},   {"r9", REG_R9},         {"r10", REG_R10}, {"r11", REG_R11},
      {"r12", REG_R12}, {"r13", REG_R13},       {"r14", REG_R14}, {"r15", REG_R15},
      {"rip", REG_RIP}, {"eflags", REG_EFL},    {"err", REG_ERR}, {"trapno", REG_TRAPNO},
      {"cr2", REG_CR2}, {"csgsfs", REG_CSGSFS},
  };
  for (const Named& r : kRegisters)
    std::fprintf(file, "%s 0x%016llx\n", r.name,
                 static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.index]));
#elif defined(__aarch64__)
  // x0 through x30, then sp, pc and pstate.
  for (int i = 0; i < 31; ++i)
    std::fprintf(file, "x%d 0x%016llx\n", i,
                 static_cast<unsigned long long>(uc->uc_mcontext.regs[i]));
  std::fprintf(file, "sp 0x%016llx\npc 0x%016llx\npstate 0x%016llx\n",
               static_cast<unsigned long long>(uc->uc_mcontext.sp),
               static_cast<unsigned long long>(uc->uc_mcontext.pc),
               static_cast<unsigned long long>(uc->uc_mcontext.pstate));
#else
  (void)uc;
  std::fprintf(file, "unavailable\n");
#endif
}

// A raw copy of the faulting thread's stack reads whatever lies there,
// including the red zones AddressSanitizer keeps poisoned around locals, so
// the sanitizer is told to leave these reads alone.
__attribute__((no_sanitize("address", "undefined")))
void WriteStackMemory(FILE* file, uintptr_t stackPointer, const std::vector<MapEntry>& maps) {
  const MapEntry* mapping = FindMapping(maps, stackPointer);
  // An unknown or unreadable mapping gives a header with length 0 and no bytes.
  if (!mapping || mapping->perms.empty() || mapping->perms[0] != 'r') {
    std::fprintf(file, "[stack 0x%016lx 0]\n", static_cast<unsigned long>(stackPointer));
    return;
  }
  uintptr_t end = mapping->end;
  // With sp 0x7ffd1000 and mapping end 0x7ffd1800, 2048 bytes are dumped; a farther end is cut to
  // 4096.
  if (end - stackPointer > kStackDumpBytes) end = stackPointer + kStackDumpBytes;
  std::fprintf(file, "[stack 0x%016lx %lu]\n", static_cast<unsigned long>(stackPointer),
               static_cast<unsigned long>(end - stackPointer));
  // Rows of 16 bytes, each prefixed with its address.
  for (uintptr_t at = stackPointer; at < end; at += 16) {
    std::fprintf(file, "0x%016lx:", static_cast<unsigned long>(at));
    for (uintptr_t b = at; b < at + 16 && b < end; ++b)
      std::fprintf(file, " %02x", *reinterpret_cast<const unsigned char*>(b));
    std::fprintf(file, "\n");
  }
}

// Lists each task's id and its comm name, skipping "." and "..".
void WriteThreads(FILE* file) {
  DIR* dir = ::opendir("/proc/self/task");
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
    std::string name = ReadProcFile(path);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    std::fprintf(file, "%s %s\n", entry->d_name, name.c_str());
  }
  ::closedir(dir);
}

// "SIGSEGV" and the like; "SIG<number>" for other signals.
std::string SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "SIG" + std::to_string(signalNumber);
  }
}

// "SEGV_MAPERR", "SI_TKILL" and the like; the number for unknown codes.
std::string SignalCodeName(int signalNumber, int signalCode) {
  // Generic codes are checked first because they can come with any signal; the per-signal codes
  // reuse the same small numbers, so a match needs both the signal and the code.
  switch (signalCode) {
    case SI_USER: return "SI_USER";
    case SI_KERNEL: return "SI_KERNEL";
    case SI_QUEUE: return "SI_QUEUE";
    case SI_TKILL: return "SI_TKILL";
    default: break;
  }
  struct Code {
    int signalNumber;
    int code;
    const char* name;
  };
  static const Code kCodes[] = {
      {SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR"}, {SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR"},
      {SIGBUS, BUS_ADRALN, "BUS_ADRALN"},    {SIGBUS, BUS_ADRERR, "BUS_ADRERR"},
      {SIGBUS, BUS_OBJERR, "BUS_OBJERR"},    {SIGILL, ILL_ILLOPC, "ILL_ILLOPC"},
      {SIGILL, ILL_ILLOPN, "ILL_ILLOPN"},    {SIGILL, ILL_ILLADR, "ILL_ILLADR"},
      {SIGILL, ILL_ILLTRP, "ILL_ILLTRP"},    {SIGILL, ILL_PRVOPC, "ILL_PRVOPC"},
      {SIGILL, ILL_PRVREG, "ILL_PRVREG"},    {SIGILL, ILL_COPROC, "ILL_COPROC"},
      {SIGILL, ILL_BADSTK, "ILL_BADSTK"},    {SIGFPE, FPE_INTDIV, "FPE_INTDIV"},
      {SIGFPE, FPE_INTOVF, "FPE_INTOVF"},    {SIGFPE, FPE_FLTDIV, "FPE_FLTDIV"},
      {SIGFPE, FPE_FLTOVF, "FPE_FLTOVF"},    {SIGFPE, FPE_FLTUND, "FPE_FLTUND"},
      {SIGFPE, FPE_FLTRES, "FPE_FLTRES"},    {SIGFPE, FPE_FLTINV, "FPE_FLTINV"},
      {SIGFPE, FPE_FLTSUB, "FPE_FLTSUB"},
  };
  for (const Code& c : kCodes)
    if (c.signalNumber == signalNumber && c.code == signalCode) return c.name;
  return std::to_string(signalCode);
}

}  // namespace

// Returns the previous filter, or null when locked, in which case the new filter is not stored.
FaultFilter SetUnhandledExceptionFilter(FaultFilter filter) {
  if (g_locked.load()) return nullptr;
  InstallHandlers();
  return g_filter.exchange(filter);
}

// Writes straight to the descriptor, retrying partial writes and EINTR; data still in the FILE's
// buffer is not part of this write. A zero-byte write or an error returns false.
bool WriteStreamDirect(FILE* file, const char* data, size_t size) {
  if (!file) return false;
  const int fd = ::fileno_unlocked(file);
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void LockUnhandledExceptionFilter() { g_locked.store(true); }

// Keeps any alternate stack the thread already has. MAP_NORESERVE means the 4 MiB needs no swap
// space up front; pages are backed only when touched.
bool PrepareThreadForFaults() {
  stack_t current;
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return true;
  void* memory = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, kAltStackSize);
    return false;
  }
  // Recorded so the thread-local owner unmaps it when the thread ends.
  t_altStack.memory = memory;
  return true;
}

// Releases the reporting slot, so a waiting thread can report, and keeps the calling thread
// stopped here for good.
void ParkFaultingThread() {
  g_reportOwner.store(0);
  for (;;) ::sleep(3600);
}

// For example "SIGSEGV (11)".
std::string FaultCodeText(const FaultInfo& info) {
  const int signalNumber = static_cast<int>(info.systemCode);
  return SignalName(signalNumber) + " (" + std::to_string(signalNumber) + ")";
}

// For example "SEGV_MAPERR (1)".
std::string FaultDetailText(const FaultInfo& info) {
  return SignalCodeName(static_cast<int>(info.systemCode), info.systemDetail) + " (" +
         std::to_string(info.systemDetail) + ")";
}

std::vector<StackFrameInfo> DescribeFrames(const uintptr_t* frames, int count) {
  std::vector<StackFrameInfo> result;
  const std::vector<MapEntry> maps = ReadMaps();
  // Per module: the indices of its frames and their addresses for addr2line.
  std::map<std::string, std::pair<std::vector<size_t>, std::vector<std::string>>> byModule;
  for (int i = 0; i < count; ++i) {
    StackFrameInfo frame;
    frame.address = frames[i];
    frame.function = "??";
    frame.file = "??";
    frame.line = "0";
    // Outer frames hold return addresses: the call is the byte before.
    const uintptr_t lookup = (i > 0 && frames[i] > 0) ? frames[i] - 1 : frames[i];
    Dl_info symbol;
    std::memset(&symbol, 0, sizeof symbol);
    const bool found = ::dladdr(reinterpret_cast<void*>(lookup), &symbol) != 0;
    const MapEntry* mapping = FindMapping(maps, lookup);
    if (mapping && !mapping->path.empty())
      frame.modulePath = mapping->path;
    else if (found && symbol.dli_fname)
      frame.modulePath = symbol.dli_fname;
    frame.module = BaseName(frame.modulePath);
    if (frame.module.empty()) frame.module = "??";

    uintptr_t base = 0;
    if (found && symbol.dli_fbase)
      base = reinterpret_cast<uintptr_t>(symbol.dli_fbase);
    else if (mapping)
      base = mapping->start - mapping->offset;
    // The offset uses the frame's own address, not the adjusted lookup.
    frame.moduleOffset = frames[i] - base;
    if (found && symbol.dli_sname) frame.function = WithoutParameters(Demangle(symbol.dli_sname));

    // Pseudo mappings such as "[vdso]" have no absolute path and are never sent to addr2line.
    if (found && !frame.modulePath.empty() && frame.modulePath[0] == '/') {
      // Shared objects and position-independent programs are looked up by
      // their offset; a fixed-address program by the address itself.
      const uintptr_t wanted =
          IsFixedAddressExecutable(symbol.dli_fbase) ? lookup : lookup - base;
      // Records where the frame will sit in result, so FillFromAddr2Line can write back to it.
      auto& entry = byModule[frame.modulePath];
      entry.first.push_back(result.size());
      entry.second.push_back(Hex(wanted));
    }
    result.push_back(frame);
  }
  for (const auto& [path, entry] : byModule)
    FillFromAddr2Line(path, entry.first, entry.second, &result);
  return result;
}

bool WriteFaultDump(FILE* file, const FaultInfo& info,
                    const std::vector<StackFrameInfo>& frames) {
  // errno is set, so callers can report why nothing was written.
  if (!file) {
    errno = EBADF;
    return false;
  }
  const std::vector<MapEntry> maps = ReadMaps();
  const LocalTime now = GetLocalTime();
  char exe[4096] = {0};
  // readlink does not terminate the text, so one byte is kept for the terminator; on failure the
  // name stays empty.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) exe[n] = '\0';

  // Key-value lines come first, then bracketed sections, and the dump closes with "[end]".
  std::fprintf(file, "KORU crash dump 1\n");
  std::fprintf(file, "pid %d\n", static_cast<int>(::getpid()));
  std::fprintf(file, "thread %u\n", info.threadId);
  std::fprintf(file, "executable %s\n", exe);
  std::fprintf(file, "time %04d-%02d-%02d %02d:%02d:%02d\n", now.year, now.month, now.day,
               now.hour, now.minute, now.second);
  const int signalNumber = static_cast<int>(info.systemCode);
  std::fprintf(file, "signal %d %s\n", signalNumber, SignalName(signalNumber).c_str());
  std::fprintf(file, "code %d %s\n", info.systemDetail,
               SignalCodeName(signalNumber, info.systemDetail).c_str());
  std::fprintf(file, "fault %s\n", FaultKindName(info.kind));
  std::fprintf(file, "fault-address 0x%016lx\n", static_cast<unsigned long>(info.faultAddress));
  std::fprintf(file, "instruction-address 0x%016lx\n",
               static_cast<unsigned long>(info.instructionAddress));
  std::fprintf(file, "stack-pointer 0x%016lx\n", static_cast<unsigned long>(info.stackPointer));
  std::fprintf(file, "sender-pid %u\n", info.senderProcessId);

  std::fprintf(file, "[registers]\n");
  WriteRegisters(file, info.context);

  std::fprintf(file, "[backtrace]\n");
  for (size_t i = 0; i < frames.size(); ++i) {
    const StackFrameInfo& f = frames[i];
    std::fprintf(file, "#%zu 0x%016lx %s+0x%lx %s %s:%s\n", i, static_cast<unsigned long>(f.address),
                 f.module.c_str(), static_cast<unsigned long>(f.moduleOffset), f.function.c_str(),
                 f.file.c_str(), f.line.c_str());
  }

  // The stack section prints its own header line.
  WriteStackMemory(file, info.stackPointer, maps);

  std::fprintf(file, "[threads]\n");
  WriteThreads(file);

  std::fprintf(file, "[maps]\n");
  // The maps are copied as raw text so the dump keeps every field.
  const std::string mapsText = ReadProcFile("/proc/self/maps");
  std::fwrite(mapsText.data(), 1, mapsText.size(), file);
  std::fprintf(file, "[end]\n");

  // A failed flush or a stream error returns false; errno keeps its value, or is set to EIO when
  // it is 0.
  if (std::fflush(file) != 0 || std::ferror(file)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

void ShowMouseCursor() { GetDesktop().ShowMouseCursor(); }

namespace {

// The faults are deliberate: a sanitizing build must let each one reach its
// signal instead of stopping at it first.
#define KORU_DELIBERATE_FAULT __attribute__((noinline, no_sanitize("undefined")))

// The volatile pointer keeps the compiler from dropping the null write.
KORU_DELIBERATE_FAULT void WriteToNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

// Touches a mapped page beyond the end of its (empty) file.
bool TouchPageBeyondFile() {
  char path[] = "/tmp/koru_fault_XXXXXX";
  // The file is unlinked at once, so nothing stays in /tmp; the mapping alone keeps it alive.
  const int fd = ::mkstemp(path);
  if (fd < 0) return false;
  ::unlink(path);
  void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (page == MAP_FAILED) return false;
  static_cast<volatile char*>(page)[0] = 1;
  return false;  // only when the system let the write pass
}

KORU_DELIBERATE_FAULT void DivideByZero() {
  // The volatile operands keep the compiler from folding the division, so the divide instruction
  // really runs.
  volatile int numerator = 1;
  volatile int denominator = 0;
  volatile int result = numerator / denominator;
  (void)result;
}

// Endless recursion until the stack runs out.
KORU_DELIBERATE_FAULT int Recurse(volatile int depth) {
  // Each call takes over 1 KiB of stack, and adding frame[0] after the call keeps the recursion
  // from becoming a loop.
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return frame[0];  // never: the depth only grows
  return Recurse(depth + 1) + frame[0];
}

}  // namespace

// Returns only when the fault did not happen; __builtin_trap and std::abort never return.
bool CauseFault(FaultKind kind) {
  switch (kind) {
    case FaultKind::kAccessViolation: WriteToNull(); return false;
    case FaultKind::kMisalignedAccess: return TouchPageBeyondFile();
    case FaultKind::kIllegalInstruction: __builtin_trap();
    case FaultKind::kDivideByZero: DivideByZero(); return false;
    case FaultKind::kStackOverflow: Recurse(0); return false;
    case FaultKind::kAbort: std::abort();
    default: return false;
  }
}

void QuietSystemCrashHandling() {
  // A core size limit of 0 stops the system from writing core files.
  struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace platform
