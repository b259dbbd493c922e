/*
 * A lockable flag with an owner id. lock waits on m_Freed until the flag is clear. unlock and
 * ReleaseHeldBy clear the flag under m_Guard and wake one waiter after leaving the guard.
 */
#include "KE_Kernal/misc/CKEKernal_LogMutex.h"

#include "platform/clock.h"

void CKEKernal_LogMutex::lock() {
  const uint32_t self = platform::GetCurrentThreadId();
  std::unique_lock<std::mutex> guard(m_Guard);
  m_Freed.wait(guard, [this] { return !m_bLocked; });
  m_bLocked = true;
  m_uOwner = self;
}

bool CKEKernal_LogMutex::try_lock() {
  const uint32_t self = platform::GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(m_Guard);
  if (m_bLocked) return false;
  m_bLocked = true;
  m_uOwner = self;
  return true;
}

void CKEKernal_LogMutex::unlock() {
  {
    std::lock_guard<std::mutex> guard(m_Guard);
    m_bLocked = false;
    m_uOwner = 0;
  }
  m_Freed.notify_one();
}

uint32_t CKEKernal_LogMutex::OwnerThread() const {
  std::lock_guard<std::mutex> guard(m_Guard);
  return m_bLocked ? m_uOwner : 0;
}

bool CKEKernal_LogMutex::ReleaseHeldBy(uint32_t uThreadId) {
  {
    std::lock_guard<std::mutex> guard(m_Guard);
    // Freeing the lock only when the owner matches means a lock that another thread took after the
    // fault stays held.
    if (!m_bLocked || m_uOwner != uThreadId) return false;
    m_bLocked = false;
    m_uOwner = 0;
  }
  m_Freed.notify_one();
  return true;
}
