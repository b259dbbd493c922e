/*
 * A lock-guarded ring buffer: live entries start at m_uRead and wrap at the capacity, and m_uCount
 * holds how many there are. Push and TryPop hold the lock. Pop polls TryPop and sleeps between
 * tries without holding the lock.
 */
#include "KE_GUI/edit/CEditSecureQueue.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/clock.h"

namespace OrbGui {

bool CEditSecureQueue::Push(uint32_t uEntry) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_uCount == m_Entries.size()) return false;
  // The write slot follows the last live entry and wraps: with capacity 4, read 3 and count 2 it
  // is slot 1.
  m_Entries[(m_uRead + m_uCount) % m_Entries.size()] = uEntry;
  ++m_uCount;
  return true;
}

bool CEditSecureQueue::TryPop(uint32_t& uEntry) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_uCount == 0) return false;
  uEntry = m_Entries[m_uRead];
  m_uRead = (m_uRead + 1) % m_Entries.size();
  --m_uCount;
  return true;
}

bool CEditSecureQueue::Pop(uint32_t& uEntry) {
  for (int i = 0; i < kPopAttempts; ++i) {
    if (TryPop(uEntry)) return true;
    platform::Sleep(1);
  }
  Log(WL_ERROR, M_UI, "%s TimeOut!", "OrbGui::COrbEdit::QueuePop");
  return false;
}

size_t CEditSecureQueue::GetCount() {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_uCount;
}

void CEditSecureQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_uRead = 0;
  m_uCount = 0;
}

}  // namespace OrbGui
