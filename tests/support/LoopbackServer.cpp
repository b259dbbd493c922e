/*
 * Runs a scripted TCP server on an ephemeral loopback port. The constructor starts Run, which
 * accepts connections and gives each one a thread running Serve. Serve reads one request, records
 * it and passes the connection to the test's handler. The request list, connections and threads
 * share m_Mutex; m_bStop, set only by the destructor, ends the accept loop and is what stalling
 * handlers poll through Stopping().
 */
#include "support/LoopbackServer.h"

#include <cstdlib>
#include <cstring>

#include "platform/socket.h"

namespace {

uint32_t Loopback() { return platform::inet_addr("127.0.0.1"); }

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, Read eRead)
    : m_Handler(std::move(handler)), m_eRead(eRead) {
  m_Listener.Listen(Loopback(), 0, 16);
  m_Thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  // Cutting the listener and every connection off wakes the threads that
  // wait in accept or recv; handlers that stall see Stopping().
  m_bStop.store(true);
  // The accept thread is joined first so no connection is added after the list below has been
  // cancelled.
  m_Listener.Cancel();
  m_Thread.join();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& connection : m_vecConnections) connection->Cancel();
  }
  for (auto& t : m_vecServers) t.join();
  m_Listener.Close();
}

std::vector<std::string> LoopbackServer::Requests() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_vecRequests;
}

void LoopbackServer::Run() {
  while (!m_bStop.load()) {
    auto connection = std::make_unique<platform::TcpSocket>();
    if (!m_Listener.Accept(*connection)) continue;
    std::lock_guard<std::mutex> lock(m_Mutex);
    platform::TcpSocket* pConnection = connection.get();
    m_vecConnections.push_back(std::move(connection));
    if (m_bStop.load()) pConnection->Cancel();
    m_vecServers.emplace_back([this, pConnection] { Serve(*pConnection); });
  }
}

void LoopbackServer::Serve(platform::TcpSocket& connection) {
  std::string strRequest = ReadRequest(connection);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Recorded before the handler runs, so a handler that stalls still leaves its request visible
    // in Requests().
    m_vecRequests.push_back(strRequest);
  }
  m_Handler(connection, strRequest);
  connection.Close();
}

std::string LoopbackServer::ReadRequest(platform::TcpSocket& connection) {
  std::string data;
  char buffer[65536];
  size_t uHeadEnd = std::string::npos;
  size_t uWanted = 0;
  for (;;) {
    if (uHeadEnd == std::string::npos) {
      size_t lf = data.find("\n\n");
      size_t crlf = data.find("\r\n\r\n");
      // The head ends at whichever blank line comes first, a bare one or a CRLF one, and uHeadEnd
      // points just past it.
      if (lf != std::string::npos && (crlf == std::string::npos || lf < crlf))
        uHeadEnd = lf + 2;
      else if (crlf != std::string::npos)
        uHeadEnd = crlf + 4;
      if (uHeadEnd != std::string::npos) {
        size_t pos = data.find("Content-Length: ");
        if (pos == std::string::npos) pos = data.find("content-length: ");
        // 16 is the length of the header name and its space. With a 100-byte head and
        // Content-Length: 20, uWanted is 120. In headers-only mode, or without the header inside
        // the head, it is just the head. Only these two spellings are recognised.
        uWanted = uHeadEnd + (m_eRead == Read::kWhole && pos != std::string::npos && pos < uHeadEnd
                                  ? std::strtoul(data.c_str() + pos + 16, nullptr, 10)
                                  : 0);
      }
    }
    if (uHeadEnd != std::string::npos && data.size() >= uWanted) break;
    // Headers only: a byte at a time, so nothing of the body is taken.
    const int n = connection.Recv(buffer, m_eRead == Read::kWhole ? sizeof buffer : 1);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

void LoopbackServer::SendAll(platform::TcpSocket& connection, const std::string& strData) {
  connection.Send(strData.data(), static_cast<int>(strData.size()));
}

std::string LoopbackServer::HttpAnswer(const std::string& strBody) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
         std::to_string(strBody.size()) + "\r\nConnection: close\r\n\r\n" + strBody;
}

unsigned short LoopbackServer::ClosedPort() {
  platform::TcpListener listener;
  listener.Listen(Loopback(), 0, 1);
  const unsigned short uPort = listener.Port();
  listener.Close();
  return uPort;
}

bool LoopbackServer::CanReset() {
  // Evaluated once per process; the probe server is stopped when the lambda returns.
  static const bool bCanReset = [] {
    LoopbackServer server([](platform::TcpSocket& connection, const std::string&) {
      connection.CloseWithReset();
    }, Read::kHeadersOnly);
    platform::TcpSocket client;
    if (!client.Create() || !client.Connect(Loopback(), server.Port())) return false;
    // The blank line ends the head at once, so headers-only reading takes those two bytes and
    // leaves the rest unread for the reset.
    const char request[] = "\n\nunread body";
    client.Send(request, sizeof request - 1);
    char c;
    // Only a negative Recv result counts as a reset; an orderly close gives 0.
    return client.Recv(&c, 1) < 0;
  }();
  return bCanReset;
}
