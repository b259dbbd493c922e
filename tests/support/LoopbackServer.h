// A scripted TCP server on 127.0.0.1 for the upload and lookup tests: it
// records every request byte for byte and answers each one through a handler
// the test gives.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  // Called with the connected socket and the request read so far (the header
  // block and as much body as its Content-Length announces).
  using Handler = std::function<void(int nFd, const std::string& strRequest)>;

  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();

  unsigned short Port() const { return m_uPort; }
  std::vector<std::string> Requests();
  // True once the server is being stopped; handlers that stall poll it.
  bool Stopping() const { return m_bStop.load(); }

  // Helpers for handlers.
  static void SendAll(int nFd, const std::string& strData);
  static std::string HttpAnswer(const std::string& strBody);

  // A port on which nothing listens.
  static unsigned short ClosedPort();

 private:
  void Run();
  std::string ReadRequest(int nFd);

  Handler m_Handler;
  int m_nListen = -1;
  unsigned short m_uPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_Thread;
  std::vector<std::thread> m_vecConnections;
  std::mutex m_Mutex;
  std::vector<std::string> m_vecRequests;
};
