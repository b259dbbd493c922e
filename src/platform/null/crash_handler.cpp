/*
 * Fault handling with no backend. Installing a filter reports the service once and gives no
 * previous filter, dumps fail, frames get placeholder descriptions, and a faulting thread aborts.
 * WriteStreamDirect writes straight through stdio.
 */
#include "platform/crash_handler.h"

#include <cstdlib>

#include "platform/null/unavailable.h"

namespace platform {

// Without a fault handler the system's own crash handling stays in place.
FaultFilter SetUnhandledExceptionFilter(FaultFilter /*filter*/) {
  ReportUnavailable("the fault handler");
  return nullptr;
}

void LockUnhandledExceptionFilter() {}

bool PrepareThreadForFaults() { return true; }

// Ends the process at once instead of parking the thread.
void ParkFaultingThread() { std::abort(); }

std::string SignalName(int signalNumber) { return "SIG" + std::to_string(signalNumber); }

std::string SignalCodeName(int /*signalNumber*/, int signalCode) {
  return std::to_string(signalCode);
}

// One placeholder entry per address, in order; a count of 0 or less gives an empty list.
std::vector<StackFrameInfo> DescribeFrames(const uintptr_t* frames, int count) {
  std::vector<StackFrameInfo> out;
  for (int i = 0; i < count; ++i) {
    StackFrameInfo frame;
    frame.address = frames[i];
    frame.function = "??";
    frame.file = "??";
    frame.line = "0";
    out.push_back(frame);
  }
  return out;
}

bool WriteFaultDump(FILE* /*file*/, const FaultInfo& /*info*/,
                    const std::vector<StackFrameInfo>& /*frames*/) {
  ReportUnavailable("the fault dump");
  return false;
}

// A null file fails. The flush runs even after a short write, and only a complete write returns
// true.
bool WriteStreamDirect(FILE* file, const char* data, size_t size) {
  if (!file) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  std::fflush(file);
  return ok;
}

void ShowMouseCursor() {}

}  // namespace platform
