// The secure-input queue of an edit: the real characters of a secure edit
// arrive here from the input side while the message queue carries stand-in
// characters. A ring buffer of 32-bit entries guarded by a lock; the GUI
// thread waits for an entry with 1 ms sleeps outside the lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace OrbGui {

class CEditSecureQueue {
 public:
  static constexpr int kPopAttempts = 30;

  explicit CEditSecureQueue(size_t uCapacity = 64) : m_Entries(uCapacity ? uCapacity : 1) {}

  // Adds an entry; false when the queue is full.
  bool Push(uint32_t uEntry);
  // Takes the oldest entry, trying up to kPopAttempts times 1 ms apart.
  // On a time-out logs "OrbGui::COrbEdit::QueuePop TimeOut!" and returns false.
  bool Pop(uint32_t& uEntry);
  size_t GetCount();
  void Clear();

 private:
  bool TryPop(uint32_t& uEntry);

  std::mutex m_Lock;
  std::vector<uint32_t> m_Entries;
  size_t m_uRead = 0;
  size_t m_uCount = 0;
};

}  // namespace OrbGui
