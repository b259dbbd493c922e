// Worker threads standing in for CreateThread and the thread handle.
//
// Reproduces: starting a procedure on a new thread with the default stack
// size, the thread's id, waiting for its end, and a fault on the thread (a
// stack overflow included) reaching the crash reporter. Does not reproduce
// TerminateThread: a thread is never killed here. A worker that must be
// stopped is cut off by its owner (its blocking calls are made to return) and
// then let go with Detach, so it ends by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

class Thread {
 public:
  Thread() = default;
  // A thread object still holding a running thread lets it go.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts fnProc on a new thread. False (and GetLastError() set) when the
  // system refuses a new thread, or when this object already holds one.
  bool Start(std::function<void()> fnProc);

  // True while this object holds a thread (started and neither joined nor
  // detached), whether or not the thread has ended yet.
  bool IsStarted() const { return m_Thread.joinable(); }

  // The system id of the held thread (0 before it has begun running).
  uint32_t GetId() const;

  // Waits for the held thread to end, then holds none.
  void Join();

  // Holds the thread no longer; it runs on and ends by itself.
  void Detach();

  // The system error code of the last failing Start.
  int GetLastError() const { return m_nLastError; }

 private:
  std::thread m_Thread;
  std::shared_ptr<std::atomic<uint32_t>> m_pId;
  int m_nLastError = 0;
};

}  // namespace platform
