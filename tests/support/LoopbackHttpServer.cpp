/*
 * Serves canned HTTP answers on a loopback port, one worker thread per accepted connection. Start
 * launches AcceptLoop, which stores each connection and hands it to Serve. Serve reads the request
 * head, records the raw text and a hit for its path, then answers as that path's route says.
 * Routes, hits, requests, connections and workers share m_Mutex, and m_bStop is what ends every
 * loop; Start clears it, so the server can start again after a Stop.
 */
#include "support/LoopbackHttpServer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/socket.h"

namespace {

// False once the peer has gone.
bool SendAll(platform::TcpSocket& connection, const std::string& data) {
  return connection.Send(data.data(), static_cast<int>(data.size())) ==
         static_cast<int>(data.size());
}

std::string StatusLine(int status) {
  // Any status other than 200 gets the reason Error, so 404 gives HTTP/1.1 404 Error followed by
  // CRLF.
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() = default;
LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

bool LoopbackHttpServer::Start() {
  m_bStop = false;
  m_pListener = std::make_unique<platform::TcpListener>();
  if (!m_pListener->Listen(platform::inet_addr("127.0.0.1"), 0, 16)) {
    m_pListener.reset();
    return false;
  }
  m_nPort = m_pListener->Port();
  m_AcceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void LoopbackHttpServer::Stop() {
  if (!m_pListener) return;
  // Cutting the listener and the connections off wakes every thread that
  // waits in accept or recv; the answering loops see m_bStop.
  m_bStop = true;
  m_pListener->Cancel();
  // The accept thread is joined before the connections are cancelled, so no connection or worker
  // can be added after the loop below has run.
  m_AcceptThread.join();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& connection : m_vecConnections) connection->Cancel();
  }
  for (std::thread& worker : m_vecWorkers) worker.join();
  m_vecWorkers.clear();
  m_vecConnections.clear();
  m_pListener.reset();
}

void LoopbackHttpServer::Route(const std::string& path, Mode mode, int status,
                               const std::string& body) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_mapRoutes[path] = Answer{mode, status, body};
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
}

int LoopbackHttpServer::Hits(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_mapHits[path];
}

std::vector<std::string> LoopbackHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_vecRequests;
}

void LoopbackHttpServer::AcceptLoop() {
  while (!m_bStop) {
    auto connection = std::make_unique<platform::TcpSocket>();
    if (!m_pListener->Accept(*connection)) continue;
    std::lock_guard<std::mutex> lock(m_Mutex);
    platform::TcpSocket* pConnection = connection.get();
    m_vecConnections.push_back(std::move(connection));
    // A connection accepted while Stop was already under way is cut off at once, so its worker
    // does not wait in Recv.
    if (m_bStop) pConnection->Cancel();
    m_vecWorkers.emplace_back([this, pConnection] { Serve(*pConnection); });
  }
}

void LoopbackHttpServer::Serve(platform::TcpSocket& connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !m_bStop) {
    const int n = connection.Recv(buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // The path is the text between the first two spaces: GET /a HTTP/1.1 gives pathStart 3, pathEnd
  // 6 and path /a. Without two spaces the path is empty.
  size_t pathStart = request.find(' ');
  size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
  std::string path = pathEnd == std::string::npos ? "" : request.substr(pathStart + 1, pathEnd - pathStart - 1);

  Answer answer;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_vecRequests.push_back(request);
    ++m_mapHits[path];
    auto it = m_mapRoutes.find(path);
    // An unrouted path keeps the default Answer, a 404 reply with a short HTML body.
    if (it != m_mapRoutes.end()) answer = it->second;
  }

  const std::string& body = answer.strBody;
  switch (answer.eMode) {
    case Mode::kReply:
      SendAll(connection, StatusLine(answer.nStatus) + "Content-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
      break;
    case Mode::kChunked: {
      SendAll(connection, StatusLine(answer.nStatus) +
                              "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
      // A 2500-byte body goes out as chunks of 1000, 1000 and 500 bytes, each after its length in
      // hex (3e8 for 1000); the zero chunk then ends the body.
      for (size_t at = 0; at < body.size(); at += 1000) {
        std::string piece = body.substr(at, 1000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        SendAll(connection, size + piece + "\r\n");
      }
      SendAll(connection, "0\r\n\r\n");
      break;
    }
    case Mode::kEndless:
    case Mode::kTrickle:
    case Mode::kSlowTrickle: {
      if (!SendAll(connection, StatusLine(answer.nStatus) + "Connection: close\r\n\r\n")) break;
      const bool trickle = answer.eMode != Mode::kEndless;
      // Pauses are counted in 20 ms steps so Stop is noticed within 20 ms: 5 steps give a byte
      // every 100 ms, 250 steps a byte every 5 s.
      const int pauseSteps = answer.eMode == Mode::kSlowTrickle ? 250 : 5;  // of 20 ms
      // With an empty body the loop never starts, which keeps the modulo from dividing by zero. at
      // wraps to 0 after the last byte, so the body repeats until Stop or a failed send.
      for (size_t at = 0; !m_bStop && !body.empty(); at = (at + 1) % body.size()) {
        if (!SendAll(connection, trickle ? body.substr(at, 1) : body)) break;
        for (int step = 0; trickle && step < pauseSteps && !m_bStop; ++step)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      break;
    }
    case Mode::kHeadersThenClose:
      // Content-Length announces the whole body but only its first half goes out, e.g. 3 of 7
      // bytes, before the connection is closed.
      SendAll(connection, StatusLine(answer.nStatus) + "Content-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" +
                              body.substr(0, body.size() / 2));
      break;
    case Mode::kHeadersThenHang:
      SendAll(connection, StatusLine(answer.nStatus) + "Content-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" +
                              body.substr(0, body.size() / 2));
      // After the same half body the connection stays open with nothing more sent until Stop.
      [[fallthrough]];
    case Mode::kHang:
      while (!m_bStop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      break;
  }
  connection.Close();
}
