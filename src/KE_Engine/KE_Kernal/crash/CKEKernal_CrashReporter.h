// The kernel's crash reporter: a process-wide handler of fatal faults that
// tells outside watchers, writes a diagnostic record to the log, writes a dump
// file and a copy of it, tries to upload both and tells the player.
//
// A report, on the faulting thread: the named event "KORUClientCrashPID:<pid>";
// the record in the log; the crash callback; the machine state and process
// list; the crash message box; the dump "<save pattern with the dump name>"
// and its copy in the save folder's "crash_log"; the named event
// "KORUClientCrashDMPFile:<pid>"; the uploads; the saved-to message box. Then
// a fault on the main thread ends the process (exit code 128 + signal number)
// and a fault on any other thread parks that thread for good while the main
// thread goes on. A failing step lets the system's own crash handling end the
// process (death by the signal). See docs/crash_dump_format.md.
#pragma once

#include <cstdint>

namespace platform {
struct FaultInfo;
}

class CKEKernal_CrashReporter {
 public:
  using CrashCallback = void (*)();
  // Told of each step of a report as it completes ("pid-event",
  // "dump-written", "dump-copied", "dump-event", "uploaded", "parking"), so a
  // test or a diagnostic build can check the order. Runs on the faulting thread.
  using StepObserver = void (*)(const char* szStep);

  static constexpr int kTextSize = 256;

  // Installs the handler with the product tag ("KORUNetcheck") and the save
  // pattern ("save\\%s"); later attempts to replace it have no effect. The
  // installing thread counts as the main thread until SetMainThread names one.
  static void Install(const char* szProductTag, CrashCallback pfnCallback,
                      const char* szSavePattern);
  static void SetUploadAddress(const char* szAddress);
  // Start-up records the main thread, so a main-thread fault ends the process.
  static void SetMainThread(uint32_t uThreadId);

  static void SetStepObserver(StepObserver pfnObserver);

  // The report itself; the installed filter of the platform layer.
  static int OnFault(const platform::FaultInfo& info);
};
