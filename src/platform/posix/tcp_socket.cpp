/*
 * Runs every TcpSocket call on a non-blocking descriptor. Any wait goes through WaitReady, which
 * polls the socket together with an eventfd. Cancel sets a flag that is never cleared and writes
 * the eventfd, so a waiting call wakes and it and every later call fails with ECANCELED. Failures
 * are recorded through Fail and FailCount of SocketError.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/tcp_socket_impl.h"

namespace platform {

// Failure kinds become errno values; any other value gives EIO.
int SocketErrorCode(SocketFailure eFailure) {
  switch (eFailure) {
    case SocketFailure::kCancelled: return ECANCELED;
    case SocketFailure::kRefused: return ECONNREFUSED;
    case SocketFailure::kReset: return ECONNRESET;
  }
  return EIO;
}

// On eventfd failure the given socket is closed and the error recorded. A socket cancelled before
// adoption gets its wake written at once, so its first wait ends immediately.
bool TcpSocket::Impl::Adopt(int nSocket) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    int error = errno;
    if (nSocket >= 0) ::close(nSocket);
    return Fail(error);
  }
  m_nSocket = nSocket;
  m_nWakeFd = wake;
  if (m_bCancelled.load()) {
    uint64_t one = 1;
    (void)!::write(m_nWakeFd, &one, sizeof one);
  }
  return true;
}

// Polls without timeout. Any revents on the socket, POLLERR and POLLHUP included, returns true,
// and the caller's next call surfaces the error. The eventfd is never drained, so once written
// every later wait fails at once.
bool TcpSocket::Impl::WaitReady(short nEvents) {
  for (;;) {
    if (m_bCancelled.load()) return Fail(ECANCELED);
    pollfd fds[2];
    fds[0] = {m_nSocket, nEvents, 0};
    fds[1] = {m_nWakeFd, POLLIN, 0};
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (fds[1].revents != 0 || m_bCancelled.load()) return Fail(ECANCELED);
    if (fds[0].revents != 0) return true;
  }
}

// The lock keeps Cancel from writing to a wake descriptor that is being closed.
void TcpSocket::Impl::CloseDescriptors() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nSocket >= 0) ::close(m_nSocket);
  if (m_nWakeFd >= 0) ::close(m_nWakeFd);
  m_nSocket = -1;
  m_nWakeFd = -1;
}

void TcpSocket::Impl::Cancel() {
  // The flag is set before taking the lock: calls not yet in poll see it at their next check, and
  // the write wakes one already in poll.
  m_bCancelled.store(true);
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_nWakeFd >= 0) {
    uint64_t one = 1;
    (void)!::write(m_nWakeFd, &one, sizeof one);
  }
}

TcpSocket::TcpSocket() : m_pImpl(new Impl) {}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::IsValid() const { return m_pImpl->m_nSocket >= 0; }
bool TcpSocket::IsCancelled() const { return m_pImpl->m_bCancelled.load(); }
int TcpSocket::GetLastError() const { return m_pImpl->m_nLastError; }

bool TcpSocket::Create() {
  // Calling again on a live socket does nothing and succeeds.
  if (m_pImpl->m_nSocket >= 0) return true;
  // Non-blocking underneath: every call waits in poll together with the
  // wake descriptor, so Cancel can always end the wait.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return m_pImpl->Fail(errno);
  return m_pImpl->Adopt(fd);
}

bool TcpSocket::Connect(uint32_t uAddrNetOrder, uint16_t uPort) {
  Impl& s = *m_pImpl;
  if (s.m_nSocket < 0) return s.Fail(EBADF);
  if (s.m_bCancelled.load()) return s.Fail(ECANCELED);
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uPort);
  addr.sin_addr.s_addr = uAddrNetOrder;
  // A connect can finish at once, as on loopback.
  if (::connect(s.m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  // An interrupted connect keeps going in the background, so it is waited on like EINPROGRESS.
  if (errno != EINPROGRESS && errno != EINTR) return s.Fail(errno);
  if (!s.WaitReady(POLLOUT)) return false;
  int error = 0;
  socklen_t len = sizeof error;
  // SO_ERROR holds the outcome of the finished attempt, such as ECONNREFUSED.
  if (::getsockopt(s.m_nSocket, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return s.Fail(errno);
  if (error != 0) return s.Fail(error);
  return true;
}

// Sends everything or fails: 10000 bytes taken as 6000, then EAGAIN, then 4000 return 10000. A
// failure returns -1 even after partial progress. MSG_NOSIGNAL makes a closed peer give EPIPE
// instead of SIGPIPE.
int TcpSocket::Send(const char* pData, int nLength) {
  Impl& s = *m_pImpl;
  if (s.m_nSocket < 0) return s.FailCount(EBADF);
  if (nLength < 0) return s.FailCount(EINVAL);
  int nSent = 0;
  while (nSent < nLength) {
    if (s.m_bCancelled.load()) return s.FailCount(ECANCELED);
    ssize_t n = ::send(s.m_nSocket, pData + nSent, static_cast<size_t>(nLength - nSent),
                       MSG_NOSIGNAL);
    if (n > 0) {
      nSent += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!s.WaitReady(POLLOUT)) return -1;
      continue;
    }
    // send returning 0 for a non-empty request is reported as EIO.
    return s.FailCount(n < 0 ? errno : EIO);
  }
  return nSent;
}

int TcpSocket::Recv(char* pBuffer, int nSize) {
  Impl& s = *m_pImpl;
  if (s.m_nSocket < 0) return s.FailCount(EBADF);
  for (;;) {
    if (s.m_bCancelled.load()) return s.FailCount(ECANCELED);
    ssize_t n = ::recv(s.m_nSocket, pBuffer, static_cast<size_t>(nSize), 0);
    // 0 means the peer shut down its side, or nSize was 0.
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return s.FailCount(errno);
    if (!s.WaitReady(POLLIN)) return -1;
  }
}

void TcpSocket::Close() { m_pImpl->CloseDescriptors(); }

void TcpSocket::CloseWithReset() {
  if (m_pImpl->m_nSocket >= 0) {
    // A linger of {1, 0} makes close send a reset and discard unsent data.
    const linger reset = {1, 0};
    ::setsockopt(m_pImpl->m_nSocket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  Close();
}

void TcpSocket::Cancel() { m_pImpl->Cancel(); }

}  // namespace platform
