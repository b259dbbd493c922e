#include "platform/bulk_memory.h"

#include <cstdlib>

namespace platform {

// Plain heap memory: large pages need a privilege a player's account lacks.
void* AllocateBulk(size_t bytes) { return std::malloc(bytes > 0 ? bytes : 1); }

void FreeBulk(void* buffer, size_t /*bytes*/) { std::free(buffer); }

}  // namespace platform
