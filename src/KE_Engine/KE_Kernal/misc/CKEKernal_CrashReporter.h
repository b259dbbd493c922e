// The kernel's crash reporter: a process-wide handler of fatal faults that
// tells outside watchers, writes a diagnostic record to the log, writes a dump
// file and a copy of it, tries to upload both and tells the player.
#pragma once

#include <cstdint>

class CKEKernal_CrashReporter {
 public:
  using CrashCallback = void (*)();

  // Installs the handler with the product tag ("KORUNetcheck") and the save
  // pattern ("save\\%s"); later attempts to replace it have no effect.
  static void Install(const char* szProductTag, CrashCallback pfnCallback,
                      const char* szSavePattern);
  static void SetUploadAddress(const char* szAddress);
  // Start-up records the main thread, so a main-thread fault ends the process.
  static void SetMainThread(uint32_t uThreadId);
};
