/*
 * Memory and usage figures are missing here. The getters that would query the system fail after a
 * one-time report, the text parsers fail without reporting, reading a proc file gives an empty
 * string, and uptime reads 0.
 */
#include "platform/system_info.h"

#include "platform/null/unavailable.h"

namespace platform {

bool GetProcessMemoryFigures(ProcessMemoryFigures* /*figures*/) {
  ReportUnavailable("memory figures");
  return false;
}

bool ParseProcessStatus(const std::string& /*statusText*/, ProcessMemoryFigures* /*figures*/) {
  return false;
}

bool GetMachineMemory(MachineMemory* /*memory*/) {
  ReportUnavailable("memory figures");
  return false;
}

bool ParseMemInfo(const std::string& /*meminfoText*/, MachineMemory* /*memory*/) { return false; }

std::string ReadProcFile(const std::string& /*path*/) { return std::string(); }

uint64_t GetSystemUptimeMs() { return 0; }

bool SampleMachineUsage(uint32_t /*sampleMs*/, MachineUsage* /*usage*/) {
  ReportUnavailable("machine usage");
  return false;
}

bool ParseCpuTimes(const std::string& /*statText*/, uint64_t* /*total*/, uint64_t* /*idle*/) {
  return false;
}

bool ParseProcessStat(const std::string& /*statLine*/, std::string* /*name*/, uint64_t* /*ticks*/) {
  return false;
}

}  // namespace platform
