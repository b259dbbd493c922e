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
#include "platform/process_list.h"

namespace platform {
namespace {

struct ProcessSample {
  std::string name;
  uint64_t ticks = 0;
  uint64_t memoryKb = 0;
};

// Times and resident size of every process of the snapshot, by process id;
// names as the snapshot gives them (GBK).
std::map<uint32_t, ProcessSample> SampleProcesses(bool* listed) {
  std::map<uint32_t, ProcessSample> samples;
  const std::vector<ProcessEntry> entries = SnapshotProcesses();
  *listed = !entries.empty();
  const long pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
  for (const ProcessEntry& entry : entries) {
    const std::string base = "/proc/" + std::to_string(entry.pid);
    ProcessSample sample;
    std::string shortName;
    if (!ParseProcessStat(ReadProcFile(base + "/stat"), &shortName, &sample.ticks)) continue;
    sample.name = entry.exeFile;
    unsigned long long sizePages = 0, residentPages = 0;
    if (std::sscanf(ReadProcFile(base + "/statm").c_str(), "%llu %llu", &sizePages,
                    &residentPages) == 2)
      sample.memoryKb = residentPages * static_cast<uint64_t>(pageKb);
    samples[entry.pid] = sample;
  }
  return samples;
}

int Percent(uint64_t part, uint64_t whole) {
  if (whole == 0) return 0;
  uint64_t value = (part * 100 + whole / 2) / whole;
  return static_cast<int>(std::min<uint64_t>(value, 100));
}

}  // namespace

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
  if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return GetTickCount();
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool SampleMachineUsage(uint32_t sampleMs, MachineUsage* usage) {
  uint64_t total0 = 0, idle0 = 0, total1 = 0, idle1 = 0;
  const bool cpu0 = ParseCpuTimes(ReadProcFile("/proc/stat"), &total0, &idle0);
  bool listed = false;
  std::map<uint32_t, ProcessSample> before = SampleProcesses(&listed);
  if (!listed) return false;
  Sleep(sampleMs);
  const bool cpu1 = ParseCpuTimes(ReadProcFile("/proc/stat"), &total1, &idle1);
  std::map<uint32_t, ProcessSample> after = SampleProcesses(&listed);
  if (!listed) return false;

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
    if (earlier != before.end() && sample.ticks >= earlier->second.ticks)
      p.cpuPercent = Percent(sample.ticks - earlier->second.ticks, totalDelta);
    usage->processes.push_back(p);
  }
  return true;
}

}  // namespace platform
