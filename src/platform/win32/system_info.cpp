#include "platform/system_info.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>

#include "platform/charset.h"
#include "platform/clock.h"

namespace platform {
namespace {

uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct ProcessSample {
  std::string name;
  uint64_t time = 0;  // user plus kernel time, 100 ns steps
  uint64_t memoryKb = 0;
};

// Times and working set of one process; what cannot be read stays 0 (the
// system's own processes refuse a query from an ordinary user).
void MeasureProcess(uint32_t pid, ProcessSample* sample) {
  HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return;
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
    sample->time = FromFileTime(kernel) + FromFileTime(user);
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

int Percent(uint64_t part, uint64_t whole) {
  if (whole == 0) return 0;
  uint64_t value = (part * 100 + whole / 2) / whole;
  return static_cast<int>(std::min<uint64_t>(value, 100));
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

bool SampleMachineUsage(uint32_t sampleMs, MachineUsage* usage) {
  uint64_t total0 = 0, idle0 = 0, total1 = 0, idle1 = 0;
  const bool cpu0 = ReadSystemTimes(&total0, &idle0);
  std::map<uint32_t, ProcessSample> before;
  if (!SampleProcesses(&before)) return false;
  Sleep(sampleMs);
  const bool cpu1 = ReadSystemTimes(&total1, &idle1);
  std::map<uint32_t, ProcessSample> after;
  if (!SampleProcesses(&after)) return false;

  const uint64_t totalDelta = (cpu0 && cpu1 && total1 > total0) ? total1 - total0 : 0;
  const uint64_t idleDelta = (cpu0 && cpu1 && idle1 > idle0) ? idle1 - idle0 : 0;
  usage->cpuPercent = Percent(totalDelta > idleDelta ? totalDelta - idleDelta : 0, totalDelta);
  usage->processes.clear();
  for (const auto& [pid, sample] : after) {
    ProcessUsage p;
    p.pid = pid;
    p.name = sample.name;
    p.memoryKb = sample.memoryKb;
    auto earlier = before.find(pid);
    if (earlier != before.end() && sample.time >= earlier->second.time)
      p.cpuPercent = Percent(sample.time - earlier->second.time, totalDelta);
    usage->processes.push_back(p);
  }
  return true;
}

}  // namespace platform
