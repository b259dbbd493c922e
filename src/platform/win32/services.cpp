#include "platform/services.h"

namespace platform {

// Each service turns true here once its Windows backend replaces the one of
// null/.
bool HasService(Service service) {
  switch (service) {
    case Service::kProcesses: return false;
    case Service::kSockets: return false;
    case Service::kDownloads: return false;
    case Service::kFaultHandler: return false;
    case Service::kWindow: return true;
    case Service::kRenderDevice: return true;
  }
  return false;
}

}  // namespace platform
