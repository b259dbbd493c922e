// What a backend reads of the machine's and every process's times at one
// moment, and the usage that two readings a moment apart give: the backends
// read, the comparison is the same for both. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/system_info.h"

namespace platform {

// One process at the moment of a reading.
struct ProcessSample {
  std::string name;  // GBK, as the system's process list gives it
  // User plus system time, in the steps of the machine's times of the same
  // reading (clock ticks here, 100 ns on Windows).
  uint64_t cpuTime = 0;
  uint64_t memoryKb = 0;
};

struct UsageSample {
  bool cpuRead = false;  // whether total and idle could be read
  uint64_t total = 0;    // all processors' whole time so far
  uint64_t idle = 0;     // and the part of it they were idle
  std::map<uint32_t, ProcessSample> processes;  // by process id
};

// The backend's reading of this moment: the machine's times first, then the
// processes. False when the system gives no process list.
bool TakeUsageSample(UsageSample* sample);

// The usage between two readings: the machine's busy share and each process
// of the later reading with its share of the whole time and its memory.
void CompareUsageSamples(const UsageSample& before, const UsageSample& after, MachineUsage* usage);

}  // namespace platform
