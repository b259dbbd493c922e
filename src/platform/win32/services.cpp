#include "platform/services.h"

namespace platform {

// The services of null/ until their Windows backends are written.
bool HasService(Service /*service*/) { return false; }

}  // namespace platform
