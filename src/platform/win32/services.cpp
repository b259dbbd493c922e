#include "platform/services.h"

namespace platform {

// Each service turns true here once its Windows backend replaces the one of
// null/.
bool HasService(Service service) {
  switch (service) {
    case Service::kProcesses: return true;
    case Service::kSockets: return true;
    case Service::kDownloads: return true;
    case Service::kFaultHandler: return true;
    case Service::kWindow: return true;
    case Service::kRenderDevice: return true;
  }
  return false;
}

}  // namespace platform
