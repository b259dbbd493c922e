/*
 * Accepts TCP connections on one IPv4 address and serves one request per connection on a pool of
 * worker threads. AcceptLoop queues each accepted socket with its peer text under m_Mutex and
 * wakes one worker. WorkerLoop takes jobs in arrival order and calls Serve, which reads the head
 * and then the announced body within one deadline. Serve gets the reply from CDesk_PublicPages,
 * sends it and closes through Finish. m_bStop, checked by the accept, worker and receive loops,
 * ends them; the destructor calls Stop.
 */
#include "CDesk_PublicServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "CDesk_Log.h"
#include "CDesk_ReportForm.h"

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sends without blocking and waits with poll while the socket buffer is full. It gives up silently
// at the deadline or on any other error, since the connection is closed right after. MSG_NOSIGNAL
// keeps a vanished peer from raising SIGPIPE.
void SendAll(int nFd, const std::string& strData, int64_t nDeadlineMs) {
  size_t uSent = 0;
  while (uSent < strData.size()) {
    const ssize_t n = ::send(nFd, strData.data() + uSent, strData.size() - uSent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      uSent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int64_t nLeft = nDeadlineMs - SteadyMs();
      pollfd p{nFd, POLLOUT, 0};
      if (nLeft <= 0 || ::poll(&p, 1, static_cast<int>(nLeft)) <= 0) return;
      continue;
    }
    return;
  }
}

// Ends the connection so the answer arrives whole: our side closes for
// sending, and what the peer still sends is read away for a moment, since
// closing with unread bytes would reset the connection under the answer.
void Finish(int nFd) {
  ::shutdown(nFd, SHUT_WR);
  // The peer's leftover bytes are drained for at most one second before the socket is closed.
  const int64_t nDeadline = SteadyMs() + 1000;
  char buffer[4096];
  for (;;) {
    const int64_t nLeft = nDeadline - SteadyMs();
    pollfd p{nFd, POLLIN, 0};
    if (nLeft <= 0 || ::poll(&p, 1, static_cast<int>(nLeft)) <= 0) break;
    if (::recv(nFd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) break;
  }
  ::close(nFd);
}

// Address families other than IPv4 and IPv6 give an empty string.
std::string PeerText(const sockaddr_storage& addr) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (addr.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
  } else if (addr.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace

CDesk_PublicServer::CDesk_PublicServer(CDesk_PublicPages& pages, int nWorkers)
    : m_Pages(pages), m_nWorkers(nWorkers) {}

CDesk_PublicServer::~CDesk_PublicServer() { Stop(); }

bool CDesk_PublicServer::Start(const std::string& strAddress, int nPort, std::string& strError) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(nPort));
  if (inet_pton(AF_INET, strAddress.c_str(), &addr.sin_addr) != 1) {
    strError = "public_address is not an IPv4 address: " + strAddress;
    return false;
  }
  m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int nOn = 1;
  ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  if (m_nListen < 0 || ::bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_nListen, 512) != 0) {
    strError = "cannot listen on " + strAddress + ":" + std::to_string(nPort) + ": " + std::strerror(errno);
    if (m_nListen >= 0) ::close(m_nListen);
    m_nListen = -1;
    return false;
  }
  socklen_t uLen = sizeof addr;
  ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &uLen);
  // With port 0 the kernel picks the port, and getsockname reads back which one, for Port().
  m_nPort = ntohs(addr.sin_port);
  // Workers sleep on m_Cond until the acceptor queues a connection.
  for (int i = 0; i < m_nWorkers; ++i) m_vecWorkers.emplace_back(&CDesk_PublicServer::WorkerLoop, this);
  m_Acceptor = std::thread(&CDesk_PublicServer::AcceptLoop, this);
  return true;
}

void CDesk_PublicServer::Stop() {
  // The exchange makes a second call, such as the destructor's after an explicit Stop, return at
  // once.
  if (m_bStop.exchange(true)) return;
  // Shutting the listener down makes the acceptor's poll return without waiting for a connection.
  if (m_nListen >= 0) ::shutdown(m_nListen, SHUT_RDWR);
  // The acceptor is joined before the workers are woken, so no job is queued after they leave.
  if (m_Acceptor.joinable()) m_Acceptor.join();
  m_Cond.notify_all();
  for (auto& worker : m_vecWorkers) worker.join();
  m_vecWorkers.clear();
  // Connections still queued when the workers exit are closed unanswered.
  for (auto& waiting : m_queWaiting) ::close(waiting.first);
  m_queWaiting.clear();
  if (m_nListen >= 0) ::close(m_nListen);
  m_nListen = -1;
}

void CDesk_PublicServer::AcceptLoop() {
  while (!m_bStop) {
    pollfd p{m_nListen, POLLIN, 0};
    // The 200 ms poll lets the loop see m_bStop even when no connection arrives.
    if (::poll(&p, 1, 200) <= 0) continue;
    sockaddr_storage peer{};
    socklen_t uLen = sizeof peer;
    const int nFd = ::accept4(m_nListen, reinterpret_cast<sockaddr*>(&peer), &uLen, SOCK_CLOEXEC);
    if (nFd < 0) continue;
    const int nOn = 1;
    ::setsockopt(nFd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Once kMaxWaiting connections are queued, new ones are closed at once without a reply.
    if (m_queWaiting.size() >= kMaxWaiting) {
      ::close(nFd);  // overloaded: the tool reports a failed upload
      continue;
    }
    m_queWaiting.emplace_back(nFd, PeerText(peer));
    m_Cond.notify_one();
  }
}

void CDesk_PublicServer::WorkerLoop() {
  for (;;) {
    std::pair<int, std::string> job;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Cond.wait(lock, [this] { return m_bStop || !m_queWaiting.empty(); });
      // On stop, a worker leaves even if jobs remain; Stop closes those.
      if (m_bStop) return;
      job = std::move(m_queWaiting.front());
      m_queWaiting.pop_front();
    }
    Serve(job.first, job.second);
  }
}

bool CDesk_PublicServer::ReceiveSome(int nFd, std::string& strOut, int64_t nDeadlineMs) {
  for (;;) {
    const int64_t nLeft = nDeadlineMs - SteadyMs();
    pollfd p{nFd, POLLIN, 0};
    if (nLeft <= 0 || m_bStop) return false;
    // Polls in slices of at most 500 ms, so a stop is noticed within that time even when the
    // deadline is far off.
    const int rc = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(nLeft, 500)));
    if (rc < 0 && errno != EINTR) return false;
    if (rc <= 0) continue;
    char buffer[16384];
    const ssize_t n = ::recv(nFd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      strOut.append(buffer, static_cast<size_t>(n));
      return true;
    }
    // A zero return is the peer's orderly close. Both it and a hard error end the request.
    if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
  }
}

void CDesk_PublicServer::Serve(int nFd, const std::string& strPeer) {
  // One deadline of kRequestTimeLimitMs covers reading both the head and the body, so a slow
  // sender cannot hold a worker longer than that.
  const int64_t nDeadline = SteadyMs() + kRequestTimeLimitMs;
  std::string strRaw;
  size_t uBodyStart = std::string::npos;
  while ((uBodyStart = CDesk_RequestHead::FindBodyStart(strRaw)) == std::string::npos) {
    // A head that grows past kMaxHeadBytes without its blank line is refused with 400.
    if (strRaw.size() > CDesk_RequestHead::kMaxHeadBytes) {
      SendAll(nFd, CDesk_PublicPages::Refusal(400), nDeadline);
      return Finish(nFd);
    }
    // If the peer closes or stalls before the head is whole, the connection ends without a reply.
    if (!ReceiveSome(nFd, strRaw, nDeadline)) return Finish(nFd);
  }
  CDesk_RequestHead head;
  size_t uLength = 0;
  // The head can arrive in one large read, so its length is checked again once its end is found.
  if (uBodyStart > CDesk_RequestHead::kMaxHeadBytes || !head.Parse(std::string_view(strRaw).substr(0, uBodyStart)) ||
      !head.ContentLength(uLength)) {
    SendAll(nFd, CDesk_PublicPages::Refusal(400), nDeadline);
    return Finish(nFd);
  }
  // Example: with kMaxReport at 65,536, kMaxBody is 3×65,536 + 3×(256 + 300) + 256 = 198,532
  // bytes. A larger Content-Length gets 413 before any body is read.
  if (uLength > CDesk_ReportForm::kMaxBody) {
    CDesk_Log::Warning("request from " + strPeer + " refused: body of " + std::to_string(uLength) + " bytes");
    SendAll(nFd, CDesk_PublicPages::Refusal(413), nDeadline);
    return Finish(nFd);
  }
  // A body cut short by the deadline or a close gets 408.
  while (strRaw.size() - uBodyStart < uLength) {
    if (!ReceiveSome(nFd, strRaw, nDeadline)) {
      SendAll(nFd, CDesk_PublicPages::Refusal(408), nDeadline);
      return Finish(nFd);
    }
  }
  // Bytes beyond the announced length are not part of the request.
  strRaw.resize(uBodyStart + uLength);
  const std::string strBody = strRaw.substr(uBodyStart);
  // Sending gets a fresh deadline, since reading may have used up most of the first.
  SendAll(nFd, m_Pages.Answer(head, strRaw, strBody, strPeer), SteadyMs() + kRequestTimeLimitMs);
  Finish(nFd);
}
