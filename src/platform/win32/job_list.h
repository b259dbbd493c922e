// Internal to the Windows backend: the job objects of the children that end
// with the tool. Each child started with LaunchOptions::bEndWithTool runs in
// a job of its own that kills its processes once its last handle closes, so
// they end with the tool however the tool ends. A job stays listed while a
// Process holds it, and when the Process is closed while the job still has
// processes running (closing a handle never ends a running child), until
// EndJobs ends it.
#pragma once

#include <windows.h>

namespace platform {

// A new job (kill on close), listed; null with the system's error when the
// system refuses.
HANDLE CreateKillOnCloseJob();

// The job's handle is no longer a Process's: closed now when nothing runs in
// it, else kept listed until EndJobs.
void ReleaseJob(HANDLE hJob);

// Ends the processes of every listed job; the jobs no Process holds are
// closed. The number of processes ended.
int EndJobs();

// How many processes run in the job.
DWORD ActiveProcesses(HANDLE hJob);

}  // namespace platform
