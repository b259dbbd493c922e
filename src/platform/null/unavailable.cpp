/*
 * Keeps the once-per-service report of the null backend.
 */
#include "platform/null/unavailable.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace platform {

void ReportUnavailable(const char* service) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  // The set keeps copies of the names, so a service matches by its text; the mutex keeps two
  // concurrent first calls from both printing.
  if (!reported.insert(service).second) return;
  std::fprintf(stderr, "platform: %s is not available on this system\n", service);
  std::fflush(stderr);
}

}  // namespace platform
