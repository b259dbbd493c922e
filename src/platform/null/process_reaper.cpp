#include "platform/process_reaper.h"

namespace platform {

const char* const kDetachedEnvironment = "KORU_DETACHED=1";

// No processes are started on this system yet, so none is left to end.
bool BecomeSubreaper() { return false; }
int EndDescendants(int /*nTimeoutMs*/) { return 0; }
void ReapOrphans() {}

}  // namespace platform
