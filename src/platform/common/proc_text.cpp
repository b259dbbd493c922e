#include "platform/system_info.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

// The readers of the Linux /proc texts: plain text in, figures out, the same
// on every build.
namespace platform {
namespace {

// The value of a "Key:   1234 kB" line in bytes; false when the key is absent.
bool ReadKbField(const std::string& text, const char* key, uint64_t* bytes) {
  const std::string wanted = std::string(key) + ":";
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, wanted.size(), wanted) == 0) {
      *bytes = std::strtoull(text.c_str() + pos + wanted.size(), nullptr, 10) * 1024ull;
      return true;
    }
    pos = text.find('\n', pos);
    if (pos == std::string::npos) break;
    ++pos;
  }
  return false;
}

}  // namespace

bool ParseProcessStatus(const std::string& statusText, ProcessMemoryFigures* figures) {
  ProcessMemoryFigures f;
  bool ok = ReadKbField(statusText, "VmRSS", &f.workingSetBytes);
  ok = ReadKbField(statusText, "VmSize", &f.pagefileBytes) && ok;
  // Peaks are missing for some processes; the current figure stands in.
  if (!ReadKbField(statusText, "VmHWM", &f.peakWorkingSetBytes))
    f.peakWorkingSetBytes = f.workingSetBytes;
  if (!ReadKbField(statusText, "VmPeak", &f.peakPagefileBytes))
    f.peakPagefileBytes = f.pagefileBytes;
  if (ok) *figures = f;
  return ok;
}

bool ParseMemInfo(const std::string& meminfoText, MachineMemory* memory) {
  uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
  if (!ReadKbField(meminfoText, "MemTotal", &total)) return false;
  if (!ReadKbField(meminfoText, "MemAvailable", &available)) {
    // Kernels before 3.14 have no estimate; free memory is the nearest figure.
    if (!ReadKbField(meminfoText, "MemFree", &available)) return false;
  }
  ReadKbField(meminfoText, "SwapTotal", &swapTotal);
  ReadKbField(meminfoText, "SwapFree", &swapFree);
  memory->physicalTotalBytes = total;
  memory->physicalAvailableBytes = std::min(available, total);
  memory->virtualTotalBytes = total + swapTotal;
  memory->virtualAvailableBytes = std::min(available, total) + std::min(swapFree, swapTotal);
  return true;
}

bool ParseCpuTimes(const std::string& statText, uint64_t* total, uint64_t* idle) {
  if (statText.compare(0, 4, "cpu ") != 0) return false;
  std::istringstream in(statText.substr(4, statText.find('\n') - 4));
  uint64_t values[8] = {0};
  int count = 0;
  while (count < 8 && in >> values[count]) ++count;
  if (count < 4) return false;
  // user nice system idle iowait irq softirq steal; guest time is in user.
  *total = 0;
  for (int i = 0; i < count; ++i) *total += values[i];
  *idle = values[3] + (count > 4 ? values[4] : 0);
  return true;
}

bool ParseProcessStat(const std::string& statLine, std::string* name, uint64_t* ticks) {
  size_t open = statLine.find('(');
  size_t close = statLine.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  *name = statLine.substr(open + 1, close - open - 1);
  // After the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt,
  // cminflt, majflt, cmajflt, utime, stime.
  std::istringstream in(statLine.substr(close + 1));
  std::string field;
  uint64_t utime = 0, stime = 0;
  for (int i = 0; i < 11; ++i)
    if (!(in >> field)) return false;
  if (!(in >> utime >> stime)) return false;
  *ticks = utime + stime;
  return true;
}

}  // namespace platform
