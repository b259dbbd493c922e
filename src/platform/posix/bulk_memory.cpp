#include "platform/bulk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

constexpr size_t kHugePage = 2u << 20;

}  // namespace

void* AllocateBulk(size_t bytes) {
  if (bytes < kHugePage) return std::malloc(bytes > 0 ? bytes : 1);
  // Huge pages only back whole aligned 2 MB blocks: the buffer starts on such
  // a block, and the spare room in front of it and behind it goes back.
  const size_t mapped = bytes + kHugePage;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(region);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  const uintptr_t end = start + mapped;
  if (aligned > start) munmap(region, aligned - start);
  const uintptr_t tail = (aligned + bytes + 4095) & ~uintptr_t{4095};
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* buffer = reinterpret_cast<void*>(aligned);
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
