#include "platform/process_guard.h"

namespace platform {

// The children's job objects end them with the tool (job_list.h): there is
// no watcher to start.
bool StartProcessGuard() { return true; }

}  // namespace platform
