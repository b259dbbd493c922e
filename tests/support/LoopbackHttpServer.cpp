#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// False once the peer has gone.
bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string StatusLine(int status) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() = default;
LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

bool LoopbackHttpServer::Start() {
  m_nListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (m_nListenFd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_nListenFd, 16) != 0 ||
      ::getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(m_nListenFd);
    m_nListenFd = -1;
    return false;
  }
  m_nPort = ntohs(addr.sin_port);
  m_AcceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void LoopbackHttpServer::Stop() {
  if (m_nListenFd < 0) return;
  m_bStop = true;
  m_AcceptThread.join();
  for (std::thread& worker : m_vecWorkers) worker.join();
  m_vecWorkers.clear();
  ::close(m_nListenFd);
  m_nListenFd = -1;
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
    pollfd pfd{m_nListenFd, POLLIN, 0};
    if (::poll(&pfd, 1, 50) <= 0) continue;
    int fd = ::accept(m_nListenFd, nullptr, nullptr);
    if (fd < 0) continue;
    m_vecWorkers.emplace_back([this, fd] { Serve(fd); });
  }
}

void LoopbackHttpServer::Serve(int fd) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !m_bStop) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  size_t pathStart = request.find(' ');
  size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
  std::string path = pathEnd == std::string::npos ? "" : request.substr(pathStart + 1, pathEnd - pathStart - 1);

  Answer answer;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_vecRequests.push_back(request);
    ++m_mapHits[path];
    auto it = m_mapRoutes.find(path);
    if (it != m_mapRoutes.end()) answer = it->second;
  }

  const std::string& body = answer.strBody;
  switch (answer.eMode) {
    case Mode::kReply:
      SendAll(fd, StatusLine(answer.nStatus) + "Content-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
      break;
    case Mode::kChunked: {
      SendAll(fd, StatusLine(answer.nStatus) +
                      "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
      for (size_t at = 0; at < body.size(); at += 1000) {
        std::string piece = body.substr(at, 1000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        SendAll(fd, size + piece + "\r\n");
      }
      SendAll(fd, "0\r\n\r\n");
      break;
    }
    case Mode::kEndless:
    case Mode::kTrickle:
    case Mode::kSlowTrickle: {
      if (!SendAll(fd, StatusLine(answer.nStatus) + "Connection: close\r\n\r\n")) break;
      const bool trickle = answer.eMode != Mode::kEndless;
      const int pauseSteps = answer.eMode == Mode::kSlowTrickle ? 250 : 5;  // of 20 ms
      for (size_t at = 0; !m_bStop && !body.empty(); at = (at + 1) % body.size()) {
        if (!SendAll(fd, trickle ? body.substr(at, 1) : body)) break;
        for (int step = 0; trickle && step < pauseSteps && !m_bStop; ++step)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      break;
    }
    case Mode::kHeadersThenHang:
      SendAll(fd, StatusLine(answer.nStatus) + "Content-Length: " + std::to_string(body.size()) +
                      "\r\n\r\n" + body.substr(0, body.size() / 2));
      [[fallthrough]];
    case Mode::kHang:
      while (!m_bStop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      break;
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}
