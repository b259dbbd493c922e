// Events standing in for CreateEvent / SetEvent / ResetEvent and
// WaitForSingleObject on an event handle.
//
// Reproduces: manual-reset and auto-reset events, the initial state, a wait
// with a time-out in milliseconds where 0 only tests the state. Does not
// reproduce: named events shared between processes, waits on several handles.
// An Event is used through a shared pointer when two threads hold it, so
// "closing" it in one thread never pulls it from under the other.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Event {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  Event(bool bManualReset, bool bInitialState);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();

  // True when the event is (or becomes, within the time) signalled. An
  // auto-reset event is reset by the wait that sees it.
  bool Wait(uint32_t uTimeoutMs);

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Cond;
  bool m_bManualReset;
  bool m_bSignalled;
};

}  // namespace platform
