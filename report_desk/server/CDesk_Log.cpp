/*
 * Writes one UTC-stamped line per call to standard error. The level check happens before any
 * formatting, and a mutex keeps lines from different threads from interleaving.
 */
#include "CDesk_Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
std::mutex g_LogMutex;
// Atomic so SetLevel and Write can run on different threads without taking the mutex.
std::atomic<int> g_nLevel{CDesk_Log::DL_INFO};
const char* const kLevelNames[] = {"info", "warning", "error"};
}  // namespace

void CDesk_Log::SetLevel(ELevel eLevel) { g_nLevel = eLevel; }

void CDesk_Log::Write(ELevel eLevel, const std::string& strText) {
  // Lines below the current level return before any time is read or the lock is taken.
  if (eLevel < g_nLevel.load()) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts;
  gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
  // The lock covers only the print, because the stamp is built in local buffers.
  std::lock_guard<std::mutex> lock(g_LogMutex);
  std::fprintf(stderr, "%sZ koru_report_desk %s: %s\n", stamp, kLevelNames[eLevel], strText.c_str());
}
