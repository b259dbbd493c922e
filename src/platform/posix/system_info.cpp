/*
 * Reads Linux /proc text files and hands them to the parsers of usage_sample.h. TakeUsageSample
 * pairs machine-wide CPU times from /proc/stat with one sample per process. Each sample comes from
 * SnapshotProcesses plus that pid's stat and statm files.
 */
#include "platform/system_info.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/clock.h"
#include "platform/common/usage_sample.h"
#include "platform/process_list.h"

namespace platform {
namespace {

// Times and resident size of every process of the snapshot, by process id;
// names as the snapshot gives them (GBK). False when the snapshot is empty.
bool SampleProcesses(std::map<uint32_t, ProcessSample>* samples) {
  const std::vector<ProcessEntry> entries = SnapshotProcesses();
  // Page size in KiB, such as 4096 bytes giving 4.
  const long pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
  for (const ProcessEntry& entry : entries) {
    const std::string base = "/proc/" + std::to_string(entry.pid);
    ProcessSample sample;
    std::string shortName;
    // A process gone since the snapshot fails to parse here and is skipped.
    if (!ParseProcessStat(ReadProcFile(base + "/stat"), &shortName, &sample.cpuTime)) continue;
    sample.name = entry.exeFile;
    unsigned long long sizePages = 0, residentPages = 0;
    // The second statm field is resident pages: 300 pages at 4 KiB gives 1200 KiB. If it cannot be
    // read, memoryKb keeps its default.
    if (std::sscanf(ReadProcFile(base + "/statm").c_str(), "%llu %llu", &sizePages,
                    &residentPages) == 2)
      sample.memoryKb = residentPages * static_cast<uint64_t>(pageKb);
    (*samples)[entry.pid] = sample;
  }
  // True for a non-empty snapshot even if every process was skipped.
  return !entries.empty();
}

}  // namespace

// Reads to end of file in 4096-byte chunks, since /proc files report no size. Returns empty if
// open fails, and what was read so far if a read fails.
std::string ReadProcFile(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

bool GetProcessMemoryFigures(ProcessMemoryFigures* figures) {
  return ParseProcessStatus(ReadProcFile("/proc/self/status"), figures);
}

bool GetMachineMemory(MachineMemory* memory) {
  return ParseMemInfo(ReadProcFile("/proc/meminfo"), memory);
}

uint64_t GetSystemUptimeMs() {
  struct timespec ts;
  // CLOCK_BOOTTIME counts time spent suspended; the tick count is the fallback.
  if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return GetTickCount();
  // 12 s and 345678901 ns give 12345 ms.
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool TakeUsageSample(UsageSample* sample) {
  // CPU success is kept apart in cpuRead; the return value reflects only the process snapshot.
  sample->cpuRead = ParseCpuTimes(ReadProcFile("/proc/stat"), &sample->total, &sample->idle);
  return SampleProcesses(&sample->processes);
}

}  // namespace platform
