#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

int Listen(unsigned short* pPort) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, 16);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *pPort = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : m_Handler(std::move(handler)) {
  m_nListen = Listen(&m_uPort);
  m_Thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  m_bStop.store(true);
  ::shutdown(m_nListen, SHUT_RDWR);
  m_Thread.join();
  for (auto& t : m_vecConnections) t.join();
  ::close(m_nListen);
}

std::vector<std::string> LoopbackServer::Requests() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_vecRequests;
}

void LoopbackServer::Run() {
  while (!m_bStop.load()) {
    pollfd p{m_nListen, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    m_vecConnections.emplace_back([this, fd] {
      std::string strRequest = ReadRequest(fd);
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_vecRequests.push_back(strRequest);
      }
      m_Handler(fd, strRequest);
      ::close(fd);
    });
  }
}

std::string LoopbackServer::ReadRequest(int nFd) {
  std::string data;
  char buffer[65536];
  size_t uHeadEnd = std::string::npos;
  size_t uWanted = 0;
  while (!m_bStop.load()) {
    if (uHeadEnd == std::string::npos) {
      size_t lf = data.find("\n\n");
      size_t crlf = data.find("\r\n\r\n");
      if (lf != std::string::npos && (crlf == std::string::npos || lf < crlf))
        uHeadEnd = lf + 2;
      else if (crlf != std::string::npos)
        uHeadEnd = crlf + 4;
      if (uHeadEnd != std::string::npos) {
        size_t pos = data.find("Content-Length: ");
        if (pos == std::string::npos) pos = data.find("content-length: ");
        uWanted = uHeadEnd + (pos != std::string::npos && pos < uHeadEnd
                                  ? std::strtoul(data.c_str() + pos + 16, nullptr, 10)
                                  : 0);
      }
    }
    if (uHeadEnd != std::string::npos && data.size() >= uWanted) break;
    pollfd p{nFd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(nFd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

void LoopbackServer::SendAll(int nFd, const std::string& strData) {
  size_t uSent = 0;
  while (uSent < strData.size()) {
    ssize_t n = ::send(nFd, strData.data() + uSent, strData.size() - uSent, MSG_NOSIGNAL);
    if (n <= 0) return;
    uSent += static_cast<size_t>(n);
  }
}

std::string LoopbackServer::HttpAnswer(const std::string& strBody) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
         std::to_string(strBody.size()) + "\r\nConnection: close\r\n\r\n" + strBody;
}

unsigned short LoopbackServer::ClosedPort() {
  unsigned short uPort = 0;
  int fd = Listen(&uPort);
  ::close(fd);
  return uPort;
}
