/*
 * Turns two UsageSample readings into a MachineUsage. The machine's busy share comes from how much
 * total and idle time grew, and each process's share from the growth of its own CPU time against
 * the total growth. SampleMachineUsage takes the two readings sampleMs apart.
 */
#include "platform/common/usage_sample.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform {
namespace {

int Percent(uint64_t part, uint64_t whole) {
  if (whole == 0) return 0;
  // Rounds to the nearest percent and caps at 100: 1 of 3 gives (100+1)/3 = 33, and 2 of 3 gives
  // (200+1)/3 = 67.
  uint64_t value = (part * 100 + whole / 2) / whole;
  return static_cast<int>(std::min<uint64_t>(value, 100));
}

}  // namespace

void CompareUsageSamples(const UsageSample& before, const UsageSample& after, MachineUsage* usage) {
  const bool cpuRead = before.cpuRead && after.cpuRead;
  const uint64_t totalDelta = (cpuRead && after.total > before.total) ? after.total - before.total : 0;
  const uint64_t idleDelta = (cpuRead && after.idle > before.idle) ? after.idle - before.idle : 0;
  usage->cpuPercent = Percent(totalDelta > idleDelta ? totalDelta - idleDelta : 0, totalDelta);
  usage->processes.clear();
  for (const auto& [pid, sample] : after.processes) {
    ProcessUsage p;
    p.pid = pid;
    p.name = sample.name;
    p.memoryKb = sample.memoryKb;
    auto earlier = before.processes.find(pid);
    // A process that is new in the later reading, or whose time went down, is pushed without a
    // cpuPercent being computed here.
    if (earlier != before.processes.end() && sample.cpuTime >= earlier->second.cpuTime)
      p.cpuPercent = Percent(sample.cpuTime - earlier->second.cpuTime, totalDelta);
    usage->processes.push_back(p);
  }
}

bool SampleMachineUsage(uint32_t sampleMs, MachineUsage* usage) {
  UsageSample before;
  if (!TakeUsageSample(&before)) return false;
  Sleep(sampleMs);
  UsageSample after;
  if (!TakeUsageSample(&after)) return false;
  CompareUsageSamples(before, after, usage);
  return true;
}

}  // namespace platform
