/*
 * Batch files and pipe collection fail here after a one-time report: a batch start leaves the
 * caller's Process empty, a translation is empty, and the collector never runs.
 */
#include "platform/process.h"

#include "platform/null/unavailable.h"

namespace platform {

bool CreateBatchProcess(const char* /*batchFileGbk*/, int /*outFd*/, Process& process) {
  process = Process();
  ReportUnavailable("batch files");
  return false;
}

std::string TranslateBatchScript(const std::string& /*batchHost*/, const std::string& /*cwdHost*/) {
  ReportUnavailable("batch files");
  return std::string();
}

// No charset conversion here; substr keeps at most maxBytes bytes, and a larger limit keeps
// everything.
std::string PipeOutputToGbk(const std::string& hostBytes, size_t maxBytes) {
  return hostBytes.substr(0, maxBytes);
}

struct PipeCollector::State {};

PipeCollector::PipeCollector(size_t /*keepBytes*/) {}
PipeCollector::~PipeCollector() = default;
bool PipeCollector::Start(int /*readEnd*/) {
  ReportUnavailable("pipes");
  return false;
}
bool PipeCollector::Take(size_t /*maxBytes*/, std::string& outGbk) {
  outGbk.clear();
  return false;
}
void PipeCollector::Stop() {}
bool PipeCollector::IsRunning() const { return false; }

}  // namespace platform
