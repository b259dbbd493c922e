#include "platform/bulk_memory.h"

#include <windows.h>

#include <cstdlib>

namespace platform {
namespace {

// From this size a buffer is taken from the system directly: its pages are
// given (zeroed) on first touch and go back whole when it is freed. Large
// pages need a privilege a player's account lacks, so none are asked for.
constexpr size_t kSystemBytes = 2u << 20;

}  // namespace

void* AllocateBulk(size_t bytes) {
  if (bytes >= kSystemBytes) return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  return std::malloc(bytes > 0 ? bytes : 1);
}

void FreeBulk(void* buffer, size_t bytes) {
  if (!buffer) return;
  if (bytes >= kSystemBytes)
    ::VirtualFree(buffer, 0, MEM_RELEASE);
  else
    std::free(buffer);
}

}  // namespace platform
