/*
 * Wraps a Winsock IPv4 TCP socket whose calls look blocking but run on a non-blocking socket.
 * NewStreamSocket makes the socket, and Adopt ties its FD_* events to an event object. Connect,
 * Send and Recv answer each WSAEWOULDBLOCK by waiting in WaitEvents, which watches the cancel
 * event and the network event together, so Cancel from any thread ends a wait at once with
 * WSAEINTR. The mutex guards the handles so Cancel never signals an event that CloseHandles is
 * closing. Create must come first; without it, Connect, Send and Recv fail with WSAENOTSOCK.
 */
#include "platform/tcp_socket.h"

#include "platform/win32/tcp_socket_impl.h"

#include <cstring>

namespace platform {

int SocketErrorCode(SocketFailure eFailure) {
  switch (eFailure) {
    // The code of a blocking call cut off by WSACancelBlockingCall.
    case SocketFailure::kCancelled: return WSAEINTR;
    case SocketFailure::kRefused: return WSAECONNREFUSED;
    case SocketFailure::kReset: return WSAECONNRESET;
  }
  // Any value not listed above maps to WSAEFAULT.
  return WSAEFAULT;
}

SOCKET NewStreamSocket() {
  if (StartWinsock() != 0) return INVALID_SOCKET;
  SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  // WSAEINVAL triggers the fallback: the socket is made again without the flag, and its handle's
  // inherit bit is cleared afterwards.
  if (s == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL) {
    // Systems before Windows 7 SP1 know no WSA_FLAG_NO_HANDLE_INHERIT.
    s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (s != INVALID_SOCKET)
      ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  }
  return s;
}

// Takes ownership of socket in every case: on failure, it and any event already made are closed.
// The cancelled flag is read under the mutex, so a Cancel that came before the cancel event
// existed still leaves that event set.
bool TcpSocket::Impl::Adopt(SOCKET socket, long nNetworkEvents) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  WSAEVENT hNet = ::WSACreateEvent();
  HANDLE hCancel = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (hNet == WSA_INVALID_EVENT || !hCancel ||
      ::WSAEventSelect(socket, hNet, nNetworkEvents) != 0) {
    const int error = hNet == WSA_INVALID_EVENT || !hCancel ? static_cast<int>(::GetLastError())
                                                            : ::WSAGetLastError();
    if (hNet != WSA_INVALID_EVENT) ::WSACloseEvent(hNet);
    if (hCancel) ::CloseHandle(hCancel);
    ::closesocket(socket);
    return Fail(error);
  }
  m_Socket = socket;
  m_hNetEvent = hNet;
  m_hCancelEvent = hCancel;
  if (m_bCancelled.load()) ::SetEvent(m_hCancelEvent);
  return true;
}

bool TcpSocket::Impl::WaitEvents(WSANETWORKEVENTS* pEvents) {
  for (;;) {
    if (m_bCancelled.load()) return Fail(WSAEINTR);
    // The cancel handle comes first, so when both are signalled the wait reports cancellation as
    // WAIT_OBJECT_0.
    HANDLE handles[2] = {m_hCancelEvent, m_hNetEvent};
    const DWORD result = ::WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0 || m_bCancelled.load()) return Fail(WSAEINTR);
    if (result != WAIT_OBJECT_0 + 1) return Fail(static_cast<int>(::GetLastError()));
    // This also resets the network event; a wake with no recorded event loops back and waits
    // again.
    if (::WSAEnumNetworkEvents(m_Socket, m_hNetEvent, pEvents) != 0)
      return Fail(::WSAGetLastError());
    if (pEvents->lNetworkEvents != 0) return true;
  }
}

void TcpSocket::Impl::CloseHandles() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Each handle goes back to its sentinel, so a second call, such as Close followed by the
  // destructor, does nothing.
  if (m_Socket != INVALID_SOCKET) ::closesocket(m_Socket);
  if (m_hNetEvent != WSA_INVALID_EVENT) ::WSACloseEvent(m_hNetEvent);
  if (m_hCancelEvent) ::CloseHandle(m_hCancelEvent);
  m_Socket = INVALID_SOCKET;
  m_hNetEvent = WSA_INVALID_EVENT;
  m_hCancelEvent = nullptr;
}

void TcpSocket::Impl::Cancel() {
  // The flag is set before the lock, so a wait starting now fails even before the event is
  // signalled. Nothing here clears it, so every later Connect, Send or Recv fails with WSAEINTR.
  m_bCancelled.store(true);
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_hCancelEvent) ::SetEvent(m_hCancelEvent);
}

TcpSocket::TcpSocket() : m_pImpl(new Impl) {}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::IsValid() const { return m_pImpl->m_Socket != INVALID_SOCKET; }
bool TcpSocket::IsCancelled() const { return m_pImpl->m_bCancelled.load(); }
int TcpSocket::GetLastError() const { return m_pImpl->m_nLastError; }

bool TcpSocket::Create() {
  Impl& s = *m_pImpl;
  if (s.m_Socket != INVALID_SOCKET) return true;
  const int started = StartWinsock();
  if (started != 0) return s.Fail(started);
  SOCKET socket = NewStreamSocket();
  if (socket == INVALID_SOCKET) return s.Fail(::WSAGetLastError());
  return s.Adopt(socket, kConnectionEvents);
}

bool TcpSocket::Connect(uint32_t uAddrNetOrder, uint16_t uPort) {
  Impl& s = *m_pImpl;
  if (s.m_Socket == INVALID_SOCKET) return s.Fail(WSAENOTSOCK);
  if (s.m_bCancelled.load()) return s.Fail(WSAEINTR);
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  // The address must already be in network order; only the port is converted, so 8080 becomes the
  // bytes 0x1F 0x90.
  addr.sin_port = htons(uPort);
  addr.sin_addr.s_addr = uAddrNetOrder;
  if (::connect(s.m_Socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  const int error = ::WSAGetLastError();
  if (error != WSAEWOULDBLOCK) return s.Fail(error);
  for (;;) {
    WSANETWORKEVENTS events;
    if (!s.WaitEvents(&events)) return false;
    // Read or write events may wake the wait first; only FD_CONNECT ends the loop, and it carries
    // its own error code.
    if (events.lNetworkEvents & FD_CONNECT) {
      const int result = events.iErrorCode[FD_CONNECT_BIT];
      return result == 0 ? true : s.Fail(result);
    }
  }
}

int TcpSocket::Send(const char* pData, int nLength) {
  Impl& s = *m_pImpl;
  if (s.m_Socket == INVALID_SOCKET) return s.FailCount(WSAENOTSOCK);
  if (nLength < 0) return s.FailCount(WSAEINVAL);
  int nSent = 0;
  // Loops until every byte is out, so a success always returns nLength.
  while (nSent < nLength) {
    if (s.m_bCancelled.load()) return s.FailCount(WSAEINTR);
    const int n = ::send(s.m_Socket, pData + nSent, nLength - nSent, 0);
    if (n > 0) {
      nSent += n;
      continue;
    }
    // A send that returns 0 is treated as an aborted connection.
    const int error = n < 0 ? ::WSAGetLastError() : WSAECONNABORTED;
    if (error != WSAEWOULDBLOCK) return s.FailCount(error);
    // FD_WRITE comes once the send buffer has room again; FD_CLOSE when the
    // peer went away, which the next send reports.
    WSANETWORKEVENTS events;
    if (!s.WaitEvents(&events)) return -1;
  }
  return nSent;
}

int TcpSocket::Recv(char* pBuffer, int nSize) {
  Impl& s = *m_pImpl;
  if (s.m_Socket == INVALID_SOCKET) return s.FailCount(WSAENOTSOCK);
  for (;;) {
    if (s.m_bCancelled.load()) return s.FailCount(WSAEINTR);
    const int n = ::recv(s.m_Socket, pBuffer, nSize, 0);
    if (n >= 0) return n;
    const int error = ::WSAGetLastError();
    if (error != WSAEWOULDBLOCK) return s.FailCount(error);
    // FD_READ comes with new data (recv re-arms it), FD_CLOSE at the end;
    // the next recv reads either.
    WSANETWORKEVENTS events;
    if (!s.WaitEvents(&events)) return -1;
  }
}

void TcpSocket::Close() { m_pImpl->CloseHandles(); }

void TcpSocket::CloseWithReset() {
  if (m_pImpl->m_Socket != INVALID_SOCKET) {
    // Linger on with a zero timeout makes closesocket reset the connection instead of closing it
    // gracefully.
    const linger reset = {1, 0};
    ::setsockopt(m_pImpl->m_Socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                 sizeof reset);
  }
  Close();
}

void TcpSocket::Cancel() { m_pImpl->Cancel(); }

}  // namespace platform
