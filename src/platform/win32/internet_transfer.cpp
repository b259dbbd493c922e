/*
 * Implements the watched transfer. The worker records each handle it opens in a four-slot table,
 * and the watching thread's Abort closes those handles and the session to end the worker's
 * blocking call. Every flag and handle is read and written under m_Mutex. The condition variable
 * m_Done wakes the watcher as soon as the worker calls MarkDone.
 */
#include "platform/win32/internet_transfer.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/charset.h"
#include "platform/http_download.h"

namespace platform {

namespace {

// How long an aborted worker is waited for before it is left to end alone.
constexpr int kAbortGraceMs = 300;

}  // namespace

std::wstring WideFromGbk(const std::string& gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

long HttpStatusOf(HINTERNET hRequest) {
  DWORD status = 0;
  DWORD size = sizeof status;
  // HTTP_QUERY_FLAG_NUMBER returns the status as a DWORD instead of text. A failed query gives 0.
  if (!::HttpQueryInfoW(hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr))
    return 0;
  return static_cast<long>(status);
}

InternetTransfer::~InternetTransfer() {
  // Closes what neither Release nor Abort closed. This runs on whichever thread drops the last
  // shared pointer, which may be an abandoned worker.
  for (HINTERNET& h : m_hHandles)
    if (h) ::InternetCloseHandle(h);
  if (m_hSession) ::InternetCloseHandle(m_hSession);
}

bool InternetTransfer::Open(int nConnectTimeoutMs, int nReceiveTimeoutMs, DWORD* pError) {
  m_hSession = ::InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!m_hSession) {
    *pError = ::GetLastError();
    return false;
  }
  DWORD connect = static_cast<DWORD>(nConnectTimeoutMs);
  DWORD receive = static_cast<DWORD>(nReceiveTimeoutMs);
  ::InternetSetOptionW(m_hSession, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  ::InternetSetOptionW(m_hSession, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
  ::InternetSetOptionW(m_hSession, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &receive, sizeof receive);
  ::InternetSetOptionW(m_hSession, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
  // The receive time-out also serves as the data and send time-out. The option calls' results are
  // not checked.
  return true;
}

bool InternetTransfer::Register(HINTERNET hHandle) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // After an abort, the new handle is closed here and false tells the worker to stop.
  if (m_bAborted) {
    ::InternetCloseHandle(hHandle);
    return false;
  }
  // When all four slots are taken, the handle is closed and refused as well.
  for (HINTERNET& h : m_hHandles) {
    if (!h) {
      h = hHandle;
      return true;
    }
  }
  ::InternetCloseHandle(hHandle);
  return false;
}

void InternetTransfer::Release(HINTERNET hHandle) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (HINTERNET& h : m_hHandles) {
    // A handle that Abort closed is no longer in the table, so it is never closed twice.
    if (h && h == hHandle) {
      ::InternetCloseHandle(h);
      h = nullptr;
    }
  }
}

bool InternetTransfer::IsAborted() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_bAborted;
}

void InternetTransfer::Abort() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bAborted = true;
  // Innermost first: the request a read blocks on, then its connection.
  for (int i = 3; i >= 0; --i) {
    if (m_hHandles[i]) {
      ::InternetCloseHandle(m_hHandles[i]);
      m_hHandles[i] = nullptr;
    }
  }
  // And the session, which ends a call that has no handle of its own yet
  // (InternetOpenUrl still connecting or waiting for the headers).
  if (m_hSession) {
    ::InternetCloseHandle(m_hSession);
    m_hSession = nullptr;
  }
}

HINTERNET InternetTransfer::Session() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_hSession;
}

void InternetTransfer::MarkDone() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_bDone = true;
  m_Done.notify_all();
}

InternetTransfer::End InternetTransfer::Run(const std::shared_ptr<InternetTransfer>& pTransfer,
                                            std::function<void()> work,
                                            const std::function<bool()>& pfnStopRequested,
                                            int nTotalTimeoutMs) {
  using Clock = std::chrono::steady_clock;
  // A stop request that already holds starts no thread at all.
  if (pfnStopRequested && pfnStopRequested()) return End::kStopped;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTotalTimeoutMs);
  std::thread worker;
  try {
    // The lambda copies the shared pointer, so the transfer lives as long as the worker, even once
    // it is detached.
    worker = std::thread([pTransfer, work] {
      work();
      pTransfer->MarkDone();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the transfer runs here, watched by its time-outs only.
    work();
    // No thread exists, so nothing waits and MarkDone is not needed.
    return End::kFinished;
  }

  End end = End::kFinished;
  {
    std::unique_lock<std::mutex> lock(pTransfer->m_Mutex);
    while (!pTransfer->m_bDone) {
      // Wakes on MarkDone or after kStopPollMs, whichever comes first. The stop request and the
      // clock are checked without the lock, so a slow callback never holds up the worker's
      // results.
      pTransfer->m_Done.wait_for(lock, std::chrono::milliseconds(kStopPollMs));
      if (pTransfer->m_bDone) break;
      lock.unlock();
      if (pfnStopRequested && pfnStopRequested())
        end = End::kStopped;
      else if (Clock::now() >= deadline)
        end = End::kDeadline;
      lock.lock();
      if (end != End::kFinished) break;
    }
  }
  if (end == End::kFinished) {
    worker.join();
    return end;
  }
  // Closing the handles returns the worker from its blocking call. The grace wait then lasts at
  // most kAbortGraceMs.
  pTransfer->Abort();
  std::unique_lock<std::mutex> lock(pTransfer->m_Mutex);
  if (pTransfer->m_Done.wait_for(lock, std::chrono::milliseconds(kAbortGraceMs),
                                 [&] { return pTransfer->m_bDone; })) {
    lock.unlock();
    worker.join();
  } else {
    // A detached worker keeps the transfer alive through its own shared pointer and ends on its
    // own.
    worker.detach();
  }
  return end;
}

}  // namespace platform
