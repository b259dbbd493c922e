// The lock that serialises the log's writing. It knows which thread holds it,
// so the crash reporter can tell whether the thread that faulted was inside
// the log, and it may be given up on that thread's behalf: the faulting
// thread never returns to unlock it, and the threads still running must be
// able to log again. A std::mutex may only be unlocked by its owner, so the
// lock is a flag and an owner id kept under a short internal mutex.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CKEKernal_LogMutex {
 public:
  // Meets the standard's Lockable requirements (std::lock_guard, std::unique_lock).
  void lock();
  bool try_lock();
  void unlock();

  // The id (as platform::GetCurrentThreadId gives it) of the thread holding
  // the lock, 0 when it is free.
  uint32_t OwnerThread() const;

  // Frees the lock when the thread uThreadId holds it; true when it did.
  bool ReleaseHeldBy(uint32_t uThreadId);

 private:
  mutable std::mutex m_Guard;
  std::condition_variable m_Freed;
  bool m_bLocked = false;
  uint32_t m_uOwner = 0;
};
