// Large buffers that are filled once and then read (a whole data file):
// from 2 MB up taken from the system directly (mmap, VirtualAlloc) and, on
// Linux, asked to use huge pages where the system offers them, so that
// filling 16 MB costs a few page faults instead of one per 4 KB page.
// Smaller buffers come from the heap.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// Null when the memory cannot be had. The contents are unspecified.
void* AllocateBulk(size_t bytes);

// Gives back a buffer of AllocateBulk; bytes is the size it was asked with.
void FreeBulk(void* buffer, size_t bytes);

// An allocator for standard containers that grow large (a table's cell list).
template <typename T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <typename U>
  BulkAllocator(const BulkAllocator<U>&) {}

  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* buffer = AllocateBulk(count * sizeof(T));
    if (!buffer) throw std::bad_alloc();
    return static_cast<T*>(buffer);
  }
  void deallocate(T* buffer, size_t count) { FreeBulk(buffer, count * sizeof(T)); }

  // Elements made without a value are left unset, like the memory itself:
  // growing a large list with resize() costs nothing until it is written.
  template <typename U>
  void construct(U* element) {
    ::new (static_cast<void*>(element)) U;
  }
  template <typename U, typename... Args>
  void construct(U* element, Args&&... args) {
    ::new (static_cast<void*>(element)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const BulkAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const BulkAllocator<U>&) const { return false; }
};

}  // namespace platform
