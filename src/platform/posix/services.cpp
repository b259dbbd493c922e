#include "platform/services.h"

namespace platform {

bool HasService(Service /*service*/) { return true; }

}  // namespace platform
