/*
 * The guard cannot start here; guarding or releasing a process group does nothing.
 */
#include "platform/process_guard.h"

#include "platform/null/unavailable.h"

namespace platform {

bool StartProcessGuard() {
  ReportUnavailable("the process guard");
  return false;
}

void GuardProcessGroup(int /*nGroup*/) {}

void ReleaseProcessGroup(int /*nGroup*/) {}

}  // namespace platform
