// Memory figures, running time, processor use and the process list standing
// in for GetProcessMemoryInfo (psapi), GlobalMemoryStatusEx, GetTickCount as
// the computer's running time, and the figures a task manager computes from
// GetSystemTimes/GetProcessTimes over a process snapshot.
//
// Windows: those calls themselves. Virtual memory is the commit limit
// (physical memory plus the page file); a process's memory is its working
// set; the system's own processes may refuse to be measured and then show 0.
//
// Linux: everything comes from /proc:
//  - the process's working set and its peak are VmRSS and VmHWM of
//    /proc/self/status; its "page-file use" and peak are its virtual size
//    VmSize and VmPeak (the record labels them virtual memory);
//  - physical memory is MemTotal, and used is MemTotal - MemAvailable of
//    /proc/meminfo; virtual memory is physical memory plus swap
//    (MemTotal + SwapTotal), used the same way (MemAvailable + SwapFree free);
//  - processor use is measured over a short sample of /proc/stat, a process's
//    share as its part of all processors' time in that sample (as the Windows
//    task manager shows it); a process's memory is its resident set;
//  - the running time of the computer counts suspended time too (boot time).
// Reading other users' processes needs no privilege there: /proc shows every
// process's name, times and resident size to everyone.
// The readers of the /proc texts (Parse*) work on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessMemoryFigures {
  uint64_t peakWorkingSetBytes = 0;
  uint64_t workingSetBytes = 0;
  uint64_t peakPagefileBytes = 0;
  uint64_t pagefileBytes = 0;
};

// The calling process's figures; false when they cannot be read.
bool GetProcessMemoryFigures(ProcessMemoryFigures* figures);
// Reads them out of the text of a /proc/<pid>/status file.
bool ParseProcessStatus(const std::string& statusText, ProcessMemoryFigures* figures);

struct MachineMemory {
  uint64_t physicalTotalBytes = 0;
  uint64_t physicalAvailableBytes = 0;
  uint64_t virtualTotalBytes = 0;
  uint64_t virtualAvailableBytes = 0;
};

bool GetMachineMemory(MachineMemory* memory);
// Reads them out of the text of /proc/meminfo.
bool ParseMemInfo(const std::string& meminfoText, MachineMemory* memory);

// The whole text of a small file such as those under /proc (host path);
// empty when it cannot be read, and always on Windows.
std::string ReadProcFile(const std::string& path);

// Milliseconds since the computer started.
uint64_t GetSystemUptimeMs();

struct ProcessUsage {
  uint32_t pid = 0;
  std::string name;  // GBK: the executable's file name, else the kernel's short name
  int cpuPercent = 0;
  uint64_t memoryKb = 0;
};

struct MachineUsage {
  int cpuPercent = 0;
  std::vector<ProcessUsage> processes;  // by process id
};

// Lists every process and measures processor use over sampleMs milliseconds.
// False when the processes cannot be listed at all.
bool SampleMachineUsage(uint32_t sampleMs, MachineUsage* usage);

// Sums of the first "cpu" line of /proc/stat: all time and idle time (idle
// plus waiting for input/output), in clock ticks.
bool ParseCpuTimes(const std::string& statText, uint64_t* total, uint64_t* idle);

// Out of a /proc/<pid>/stat line: the short name and the user plus system
// time in clock ticks. The name may itself hold spaces and parentheses.
bool ParseProcessStat(const std::string& statLine, std::string* name, uint64_t* ticks);

}  // namespace platform
