/*
 * Named events fail here after a one-time report; only the host name works, giving the name
 * unchanged, or an empty string for null.
 */
#include "platform/named_event.h"

#include "platform/null/unavailable.h"

namespace platform {

std::string NamedEventHostName(const char* name) { return name ? name : ""; }

bool SignalNamedEvent(const char* /*name*/) {
  ReportUnavailable("named events");
  return false;
}

bool WaitNamedEvent(const char* /*name*/, uint32_t /*timeoutMs*/) {
  ReportUnavailable("named events");
  return false;
}

bool RemoveNamedEvent(const char* /*name*/) { return false; }

}  // namespace platform
