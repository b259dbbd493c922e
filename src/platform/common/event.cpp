/*
 * Event object on a mutex and condition variable: Set marks it signalled, Wait blocks until then
 * or the timeout, and an auto-reset event clears itself for the waiter that takes it.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

Event::Event(bool bManualReset, bool bInitialState)
    : m_bManualReset(bManualReset), m_bSignalled(bInitialState) {}

void Event::Set() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bSignalled = true;
  // A manual-reset event stays set, so every waiter may pass; an auto-reset one lets only one
  // through.
  if (m_bManualReset)
    m_Cond.notify_all();
  else
    m_Cond.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bSignalled = false;
}

bool Event::Wait(uint32_t uTimeoutMs) {
  std::unique_lock<std::mutex> lock(m_Mutex);
  auto signalled = [this] { return m_bSignalled; };
  bool bSeen;
  if (uTimeoutMs == kInfinite) {
    m_Cond.wait(lock, signalled);
    bSeen = true;
  } else {
    bSeen = m_Cond.wait_for(lock, std::chrono::milliseconds(uTimeoutMs), signalled);
  }
  // An auto-reset event is consumed by this waiter.
  if (bSeen && !m_bManualReset) m_bSignalled = false;
  return bSeen;
}

}  // namespace platform
