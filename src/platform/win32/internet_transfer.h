// One WinINet transfer run on a worker thread of its own while the calling
// thread watches it, shared by the download and upload services of the
// Windows backend. Internal to the win32 backend.
//
// WinINet's calls block; the way to end one early is InternetCloseHandle on
// its handle from another thread. The calling thread therefore waits for the
// worker in steps of kStopPollMs, asks the caller's stop request and the
// overall deadline between them, and on either closes the transfer's
// handles, which ends the worker's call. It then waits only a moment for the
// worker: should WinINet not return at once, the worker is left to end by
// itself, holding nothing of the caller's (its state is shared and its
// results are read only under the lock).
#pragma once

#include <windows.h>
#include <wininet.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class InternetTransfer {
 public:
  enum class End {
    kFinished,  // the worker ended by itself
    kStopped,   // the stop request ended it
    kDeadline,  // the overall deadline ended it
  };

  InternetTransfer() = default;
  ~InternetTransfer();
  InternetTransfer(const InternetTransfer&) = delete;
  InternetTransfer& operator=(const InternetTransfer&) = delete;

  // The Internet handle with the system's pre-configured proxy and no agent
  // name, with connect and receive time-outs; false with the system error.
  bool Open(int nConnectTimeoutMs, int nReceiveTimeoutMs, DWORD* pError);
  // Null once an abort closed it.
  HINTERNET Session();

  // The worker registers each handle it opens below the session, so an
  // abort can close it; false (the handle closed already) when the transfer
  // was aborted meanwhile.
  bool Register(HINTERNET hHandle);
  // The worker closes a registered handle it is done with (unless an abort
  // closed it already).
  void Release(HINTERNET hHandle);
  bool IsAborted();

  // Runs work on a worker thread (the shared pointer keeps the transfer
  // alive for it) and watches it as described above. A stop request that
  // holds before the start runs nothing.
  static End Run(const std::shared_ptr<InternetTransfer>& pTransfer, std::function<void()> work,
                 const std::function<bool()>& pfnStopRequested, int nTotalTimeoutMs);

  // Guards what the worker hands back.
  std::mutex m_Mutex;

 private:
  void Abort();
  void MarkDone();

  HINTERNET m_hSession = nullptr;
  HINTERNET m_hHandles[4] = {};  // registered handles, innermost last
  bool m_bAborted = false;
  bool m_bDone = false;
  std::condition_variable m_Done;
};

// The wide text of a GBK text (URLs, paths).
std::wstring WideFromGbk(const std::string& gbk);

// The numeric status of an HTTP answer, 0 when none.
long HttpStatusOf(HINTERNET hRequest);

}  // namespace platform
