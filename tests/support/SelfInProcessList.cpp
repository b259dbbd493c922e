/*
 * Looks up the current process id in a process snapshot. It takes the image name after the last
 * '/' or '\' of the module path; a path with neither is kept whole.
 */
#include "support/SelfInProcessList.h"

#include "platform/clock.h"
#include "platform/file_system.h"

SelfInProcessList FindSelfInProcessList() {
  SelfInProcessList self;
  const std::string image = platform::GetModulePath();
  self.strImageName = image.substr(image.find_last_of("/\\") + 1);
  const uint32_t pid = platform::GetCurrentProcessId();
  for (const platform::ProcessEntry& e : platform::SnapshotProcesses()) {
    if (e.pid != pid) continue;
    self.bFound = true;
    self.entry = e;
  }
  return self;
}
