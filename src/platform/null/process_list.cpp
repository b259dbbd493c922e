/*
 * The process list comes back empty after a one-time report, and no image path is found.
 */
#include "platform/process_list.h"

#include "platform/null/unavailable.h"

namespace platform {

std::vector<ProcessEntry> SnapshotProcesses() {
  ReportUnavailable("the process list");
  return {};
}

bool GetProcessImagePath(uint32_t /*pid*/, std::string* /*gbkPath*/) { return false; }

}  // namespace platform
