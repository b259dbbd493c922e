/*
 * Maps each Service value to the short text used for it in messages.
 */
#include "platform/services.h"

namespace platform {

const char* ServiceName(Service service) {
  switch (service) {
    case Service::kProcesses: return "processes";
    case Service::kSockets: return "sockets";
    case Service::kDownloads: return "downloads";
    case Service::kFaultHandler: return "the fault handler";
    case Service::kWindow: return "windows";
    case Service::kRenderDevice: return "the drawing device";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

}  // namespace platform
