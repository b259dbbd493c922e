#include "platform/system_info.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/common/usage_sample.h"

namespace platform {
namespace {

uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Times and working set of one process; what cannot be read stays 0 (the
// system's own processes refuse a query from an ordinary user).
void MeasureProcess(uint32_t pid, ProcessSample* sample) {
  HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return;
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
    sample->cpuTime = FromFileTime(kernel) + FromFileTime(user);
  PROCESS_MEMORY_COUNTERS counters;
  if (::GetProcessMemoryInfo(process, &counters, sizeof counters))
    sample->memoryKb = counters.WorkingSetSize / 1024;
  ::CloseHandle(process);
}

// Every process of a snapshot by process id, names in GBK; false when no
// snapshot can be taken.
bool SampleProcesses(std::map<uint32_t, ProcessSample>* samples) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    ProcessSample sample;
    sample.name = Utf16ToGbk(reinterpret_cast<const char16_t*>(entry.szExeFile));
    MeasureProcess(entry.th32ProcessID, &sample);
    (*samples)[entry.th32ProcessID] = sample;
  }
  ::CloseHandle(snapshot);
  return !samples->empty();
}

// All processors' busy and whole time so far; the kernel time includes the idle time.
bool ReadSystemTimes(uint64_t* total, uint64_t* idle) {
  FILETIME idleTime, kernel, user;
  if (!::GetSystemTimes(&idleTime, &kernel, &user)) return false;
  *idle = FromFileTime(idleTime);
  *total = FromFileTime(kernel) + FromFileTime(user);
  return true;
}

}  // namespace

bool GetProcessMemoryFigures(ProcessMemoryFigures* figures) {
  PROCESS_MEMORY_COUNTERS counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return false;
  figures->peakWorkingSetBytes = counters.PeakWorkingSetSize;
  figures->workingSetBytes = counters.WorkingSetSize;
  figures->peakPagefileBytes = counters.PeakPagefileUsage;
  figures->pagefileBytes = counters.PagefileUsage;
  return true;
}

bool GetMachineMemory(MachineMemory* memory) {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return false;
  memory->physicalTotalBytes = status.ullTotalPhys;
  memory->physicalAvailableBytes = std::min(status.ullAvailPhys, status.ullTotalPhys);
  // The commit limit: physical memory plus the page file.
  memory->virtualTotalBytes = status.ullTotalPageFile;
  memory->virtualAvailableBytes = std::min(status.ullAvailPageFile, status.ullTotalPageFile);
  return true;
}

// There is no /proc here.
std::string ReadProcFile(const std::string& /*path*/) { return std::string(); }

uint64_t GetSystemUptimeMs() { return ::GetTickCount64(); }

bool TakeUsageSample(UsageSample* sample) {
  sample->cpuRead = ReadSystemTimes(&sample->total, &sample->idle);
  return SampleProcesses(&sample->processes);
}

}  // namespace platform
