// The listener of the tool's side: accepts connections on its address and
// port and hands each to one of a fixed number of workers, which read one
// request (head, then the body its Content-Length announces, all within
// bounds and a time limit), answer it through CDesk_PublicPages and close the
// connection, as the tool expects ("Connection: Close"; it reads until the
// server closes). The request is read by hand because the tool writes it by
// hand, with bare LF line ends that HTTP libraries refuse.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDesk_PublicPages.h"

class CDesk_PublicServer {
 public:
  static constexpr int kRequestTimeLimitMs = 15000;
  static constexpr size_t kMaxWaiting = 4096;

  CDesk_PublicServer(CDesk_PublicPages& pages, int nWorkers);
  ~CDesk_PublicServer();

  // Binds and starts; port 0 takes a free port. False with strError.
  bool Start(const std::string& strAddress, int nPort, std::string& strError);
  void Stop();
  int Port() const { return m_nPort; }

 private:
  void AcceptLoop();
  void WorkerLoop();
  void Serve(int nFd, const std::string& strPeer);
  // Receives into strOut; false on time-out, error or close.
  bool ReceiveSome(int nFd, std::string& strOut, int64_t nDeadlineMs);

  CDesk_PublicPages& m_Pages;
  int m_nWorkers;
  int m_nListen = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_Acceptor;
  std::vector<std::thread> m_vecWorkers;
  std::mutex m_Mutex;
  std::condition_variable m_Cond;
  std::deque<std::pair<int, std::string>> m_queWaiting;
};
