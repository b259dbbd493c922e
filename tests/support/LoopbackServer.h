// A scripted TCP server on 127.0.0.1 for the upload and lookup tests: it
// records every request byte for byte and answers each one through a handler
// the test gives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_listener.h"
#include "platform/tcp_socket.h"

class LoopbackServer {
 public:
  // Called with the connection and the request read so far (the header
  // block and as much body as its Content-Length announces). The server
  // closes the connection after the handler returns, unless the handler
  // closed it itself.
  using Handler = std::function<void(platform::TcpSocket& connection, const std::string& strRequest)>;

  // How much of a request is read before the handler runs. A body left
  // unread makes the close of the connection a reset on every system (Wine
  // closes a socket with an orderly end whatever its linger setting).
  enum class Read { kWhole, kHeadersOnly };

  explicit LoopbackServer(Handler handler, Read eRead = Read::kWhole);
  ~LoopbackServer();

  unsigned short Port() const { return m_Listener.Port(); }
  std::vector<std::string> Requests();
  // True once the server is being stopped; handlers that stall poll it.
  bool Stopping() const { return m_bStop.load(); }

  // Helpers for handlers.
  static void SendAll(platform::TcpSocket& connection, const std::string& strData);
  static std::string HttpAnswer(const std::string& strBody);

  // A port on which nothing listens.
  static unsigned short ClosedPort();

  // Whether a server here can reset a connection (CloseWithReset with an
  // unread body): Wine ends it with an orderly close instead, so tests of a
  // reset skip there.
  static bool CanReset();

 private:
  void Run();
  void Serve(platform::TcpSocket& connection);
  std::string ReadRequest(platform::TcpSocket& connection);

  Handler m_Handler;
  Read m_eRead;
  platform::TcpListener m_Listener;
  std::atomic<bool> m_bStop{false};
  std::thread m_Thread;
  std::mutex m_Mutex;  // guards the lists below
  std::vector<std::unique_ptr<platform::TcpSocket>> m_vecConnections;
  std::vector<std::thread> m_vecServers;
  std::vector<std::string> m_vecRequests;
};
