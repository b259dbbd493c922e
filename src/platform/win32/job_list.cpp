/*
 * Keeps one process-wide list of kill-on-close jobs, guarded by a mutex, each with a held flag.
 * CreateKillOnCloseJob adds a held job. ReleaseJob drops the hold and closes the job only once
 * nothing runs in it. EndJobs terminates every listed job's processes and closes the unheld ones.
 */
#include "platform/win32/job_list.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Job {
  HANDLE hJob;
  bool bHeld;  // a Process holds it
};

struct JobList {
  std::mutex mutex;
  std::vector<Job> jobs;
};

JobList& TheJobs() {
  // Never destroyed: a job kept here ends its processes when the process
  // itself ends and its handles close, after every static object.
  static JobList* list = new JobList;
  return *list;
}

}  // namespace

DWORD ActiveProcesses(HANDLE hJob) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
  if (!::QueryInformationJobObject(hJob, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr))
    return 0;
  return info.ActiveProcesses;
}

HANDLE CreateKillOnCloseJob() {
  HANDLE hJob = ::CreateJobObjectW(nullptr, nullptr);
  if (!hJob) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(hJob);
    ::SetLastError(error);
    return nullptr;
  }
  JobList& list = TheJobs();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.jobs.push_back(Job{hJob, true});
  return hJob;
}

void ReleaseJob(HANDLE hJob) {
  if (!hJob) return;
  JobList& list = TheJobs();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (auto it = list.jobs.begin(); it != list.jobs.end(); ++it) {
    if (it->hJob != hJob) continue;
    // Closing the job would kill its running processes through the kill-on-close limit, so it
    // stays listed, unheld, for EndJobs.
    if (ActiveProcesses(hJob) > 0) {
      it->bHeld = false;
      return;
    }
    list.jobs.erase(it);
    break;
  }
  ::CloseHandle(hJob);
}

int EndJobs() {
  JobList& list = TheJobs();
  std::lock_guard<std::mutex> lock(list.mutex);
  int nEnded = 0;
  for (auto it = list.jobs.begin(); it != list.jobs.end();) {
    const DWORD dwActive = ActiveProcesses(it->hJob);
    // Ends them with exit code 1. The count reported is the active count read just before.
    if (dwActive > 0 && ::TerminateJobObject(it->hJob, 1)) nEnded += static_cast<int>(dwActive);
    // Held jobs stay open and listed for their Process, which later hands them to ReleaseJob.
    if (it->bHeld) {
      ++it;
      continue;
    }
    ::CloseHandle(it->hJob);
    it = list.jobs.erase(it);
  }
  return nEnded;
}

}  // namespace platform
