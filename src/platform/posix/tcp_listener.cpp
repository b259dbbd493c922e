/*
 * Implements a listening TCP socket on the same Impl as TcpSocket, so it shares its descriptors,
 * eventfd wake-up and error recording. Listen creates a non-blocking socket, binds, listens and
 * records the port actually bound. Accept alternates accept4 with WaitReady and gives each new
 * descriptor to the connection's Impl. Cancel from another thread ends a waiting Accept with
 * ECANCELED.
 */
#include "platform/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/tcp_socket_impl.h"

namespace platform {

// The listener is a socket of its own kind: the same descriptors, wake-up and
// error as a connection.
struct TcpListener::Impl : TcpSocket::Impl {
  // The port read back after bind, not the requested one.
  uint16_t m_uPort = 0;
};

TcpListener::TcpListener() : m_pImpl(new Impl) {}
TcpListener::~TcpListener() { Close(); }

uint16_t TcpListener::Port() const { return m_pImpl->m_uPort; }
int TcpListener::GetLastError() const { return m_pImpl->m_nLastError; }

bool TcpListener::Listen(uint32_t uAddrNetOrder, uint16_t uPort, int nBacklog) {
  Impl& s = *m_pImpl;
  // A listener already holding a socket refuses with EISCONN.
  if (s.m_nSocket >= 0) return s.Fail(EISCONN);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return s.Fail(errno);
  // A server restarted on its port finds it free again at once.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = uAddrNetOrder;
  addr.sin_port = htons(uPort);
  socklen_t len = sizeof addr;
  // getsockname reads the real port, so asking for port 0 records the one the kernel chose.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, nBacklog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    const int error = errno;
    ::close(fd);
    return s.Fail(error);
  }
  s.m_uPort = ntohs(addr.sin_port);
  // Adopt adds the wake eventfd; if that fails it closes fd and records the error.
  return s.Adopt(fd);
}

bool TcpListener::Accept(TcpSocket& connection) {
  Impl& s = *m_pImpl;
  if (s.m_nSocket < 0) return s.Fail(EBADF);
  // The target must hold no socket yet; otherwise its descriptors would be replaced.
  if (connection.IsValid()) return s.Fail(EISCONN);
  for (;;) {
    // Checked on every pass, so a cancel between a wake-up and the next accept4 still stops the
    // loop.
    if (s.m_bCancelled.load()) return s.Fail(ECANCELED);
    int fd = ::accept4(s.m_nSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      // On failure Adopt has closed the accepted descriptor; its error is copied to the listener.
      if (connection.m_pImpl->Adopt(fd)) return true;
      return s.Fail(connection.GetLastError());
    }
    // A connection aborted while queued is skipped, and accept retries.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return s.Fail(errno);
    // WaitReady has already recorded ECANCELED or the poll error.
    if (!s.WaitReady(POLLIN)) return false;
  }
}

// Closes both descriptors; the cancelled flag stays set.
void TcpListener::Close() { m_pImpl->CloseDescriptors(); }

void TcpListener::Cancel() { m_pImpl->Cancel(); }

}  // namespace platform
