#include "platform/bulk_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr size_t kHugePage = 2u << 20;

}  // namespace

void* AllocateBulk(size_t bytes) {
  if (bytes < kHugePage) return std::malloc(bytes > 0 ? bytes : 1);
  void* buffer = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (buffer == MAP_FAILED) return nullptr;
  // Only advice: without huge pages the buffer works the same, just slower
  // to fill.
  madvise(buffer, bytes, MADV_HUGEPAGE);
  return buffer;
}

void FreeBulk(void* buffer, size_t bytes) {
  if (!buffer) return;
  if (bytes < kHugePage)
    std::free(buffer);
  else
    munmap(buffer, bytes);
}

}  // namespace platform
