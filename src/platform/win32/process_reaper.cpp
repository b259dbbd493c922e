#include "platform/process_reaper.h"

#include "platform/win32/job_list.h"

namespace platform {

const char* const kDetachedEnvironment = "KORU_DETACHED=1";

// Every descendant that must end with the tool runs in a job of its own, so
// the tool keeps them in hand without taking over orphans.
bool BecomeSubreaper() { return true; }

// Ends the processes of every job at once; the wait is the system's
// (TerminateJobObject ends them all before it returns).
int EndDescendants(int /*nTimeoutMs*/) { return EndJobs(); }

// An ended process leaves nothing behind on this system once its handles
// are closed.
void ReapOrphans() {}

}  // namespace platform
