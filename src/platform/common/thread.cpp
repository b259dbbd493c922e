/*
 * Wraps std::thread: the new thread publishes its system id through a shared atomic, and start
 * failures are recorded in m_nLastError.
 */
#include "platform/thread.h"

#include <cerrno>
#include <system_error>

#include "platform/clock.h"
#include "platform/crash_handler.h"

namespace platform {

Thread::~Thread() {
  // A thread that is still joinable is detached, not joined, so it may outlive this object.
  if (m_Thread.joinable()) m_Thread.detach();
}

bool Thread::Start(std::function<void()> fnProc) {
  if (m_Thread.joinable()) {
    m_nLastError = EBUSY;
    return false;
  }
  auto pId = std::make_shared<std::atomic<uint32_t>>(0u);
  try {
    m_Thread = std::thread([pId, fn = std::move(fnProc)]() {
      pId->store(GetCurrentThreadId());
      // Its own signal stack lets the crash reporter see even a stack
      // overflow on this thread.
      PrepareThreadForFaults();
      fn();
    });
  } catch (const std::system_error& e) {
    m_nLastError = e.code().value();
    return false;
  }
  m_pId = pId;
  return true;
}

uint32_t Thread::GetId() const { return m_pId ? m_pId->load() : 0u; }

void Thread::Join() {
  // Skipped on the thread itself, where join would throw; the id is dropped either way.
  if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
  m_pId.reset();
}

void Thread::Detach() {
  if (m_Thread.joinable()) m_Thread.detach();
  m_pId.reset();
}

}  // namespace platform
