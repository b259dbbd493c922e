// A small program that installs the kernel's crash reporter as the tool does
// and then faults on purpose, so the whole report (events, log record, dump,
// copy, uploads, boxes, exit or parking) can be exercised and watched.
//
//   koru_crash_probe [--fault segv|bus|ill|fpe|abort|stack] [--on main|worker]
//                    [--hold-log-mutex] [--fault-in-callback]
//                    [--replace-filter] [--upload ADDRESS]
//
// It runs in the current folder: the log goes to log/, the dump to save/.
// Each completed report step is printed as "[probe] step <name>" to stderr.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "KE_Kernal/crash/CKEKernal_CrashReporter.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/clock.h"
#include "platform/crash_handler.h"
#include "platform/file_system.h"

namespace {

std::atomic<bool> g_bParked{false};

void Say(const char* text) { platform::WriteStreamDirect(stderr, text, std::strlen(text)); }

void ObserveStep(const char* szStep) {
  std::string line = std::string("[probe] step ") + szStep + "\n";
  Say(line.c_str());
  if (std::strcmp(szStep, "parking") == 0) g_bParked.store(true);
}

// The faults are deliberate: a sanitizing build must let each one reach its
// signal instead of stopping at it first.
#define KORU_DELIBERATE_FAULT __attribute__((noinline, no_sanitize("undefined")))

KORU_DELIBERATE_FAULT void ProbeFaultSegv() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

// A bus error needs the system's help (a mapped file); not every system has one.
__attribute__((noinline)) void ProbeFaultBus() {
  if (!platform::CauseFault(platform::FaultKind::kMisalignedAccess))
    Say("[probe] this system cannot cause a bus error\n");
}

__attribute__((noinline)) void ProbeFaultIll() { __builtin_trap(); }

KORU_DELIBERATE_FAULT void ProbeFaultFpe() {
  volatile int numerator = 1;
  volatile int denominator = 0;
  volatile int result = numerator / denominator;
  (void)result;
}

__attribute__((noinline)) void ProbeFaultAbort() { std::abort(); }

// Endless recursion until the stack runs out; only the alternate stack lets
// the handler run after that.
KORU_DELIBERATE_FAULT int ProbeRecurse(volatile int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return frame[0];  // never: the depth only grows
  return ProbeRecurse(depth + 1) + frame[0];
}

__attribute__((noinline)) void ProbeFaultStack() { ProbeRecurse(0); }

void (*g_pfnFault)() = ProbeFaultSegv;
bool g_bHoldLogMutex = false;

void CallbackThatFaults() { ProbeFaultSegv(); }

int ReplacementFilter(const platform::FaultInfo&) {
  Say("[probe] replacement filter ran\n");
  return platform::kFaultExecuteHandler;
}

void FaultNow() {
  // The log's lock stays taken by the thread that is about to fault.
  if (g_bHoldLogMutex) CKEKernal_Log::Get().GetMutex().lock();
  g_pfnFault();
}

}  // namespace

int main(int argc, char** argv) {
  // The report is the dump; a core file or the system's crash dialog would
  // only fill the folder or wait for a click.
  platform::QuietSystemCrashHandling();

  const char* fault = "segv";
  const char* where = "main";
  bool faultInCallback = false;
  bool replaceFilter = false;
  const char* upload = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--fault" && i + 1 < argc) fault = argv[++i];
    else if (arg == "--on" && i + 1 < argc) where = argv[++i];
    else if (arg == "--hold-log-mutex") g_bHoldLogMutex = true;
    else if (arg == "--fault-in-callback") faultInCallback = true;
    else if (arg == "--replace-filter") replaceFilter = true;
    else if (arg == "--upload" && i + 1 < argc) upload = argv[++i];
    else {
      std::fprintf(stderr, "koru_crash_probe: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const struct {
    const char* name;
    void (*fn)();
  } kFaults[] = {{"segv", ProbeFaultSegv}, {"bus", ProbeFaultBus},     {"ill", ProbeFaultIll},
                 {"fpe", ProbeFaultFpe},   {"abort", ProbeFaultAbort},
                 {"stack", ProbeFaultStack}};
  bool known = false;
  for (const auto& f : kFaults) {
    if (std::strcmp(f.name, fault) == 0) {
      g_pfnFault = f.fn;
      known = true;
    }
  }
  if (!known) {
    std::fprintf(stderr, "koru_crash_probe: unknown fault %s\n", fault);
    return 2;
  }

  CKEKernal_CrashReporter::Install("KORUNetcheck", faultInCallback ? CallbackThatFaults : nullptr,
                                   "save\\%s");
  CKEKernal_CrashReporter::SetMainThread(platform::GetCurrentThreadId());
  CKEKernal_CrashReporter::SetStepObserver(ObserveStep);
  if (upload) CKEKernal_CrashReporter::SetUploadAddress(upload);
  if (replaceFilter) {
    platform::FaultFilter previous = platform::SetUnhandledExceptionFilter(ReplacementFilter);
    Say(previous ? "[probe] replace returned a filter\n" : "[probe] replace returned null\n");
  }

  if (!platform::IsDirectory("log")) platform::MakeDirectory("log");
  CKEKernal_Log::Get().Configure("CrashProbe");
  Log(WL_MUST, M_Logic, "probe ready");

  if (std::strcmp(where, "worker") == 0) {
    std::thread worker(FaultNow);
    worker.detach();
    // The worker's report ends with the worker parked; the main thread goes on.
    for (int i = 0; i < 600 && !g_bParked.load(); ++i) platform::Sleep(100);
    // The log must still take lines, even when the worker faulted holding it.
    if (g_bParked.load()) Log(WL_MUST, M_Logic, "probe main thread logs on");
    Say(g_bParked.load() ? "[probe] main thread continues\n" : "[probe] worker never parked\n");
    std::fflush(stdout);
    std::_Exit(g_bParked.load() ? 0 : 1);
  }
  FaultNow();
  Say("[probe] survived the fault\n");
  return 1;
}
