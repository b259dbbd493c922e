#include "platform/tcp_listener.h"

#include "platform/win32/tcp_socket_impl.h"

#include <cstring>

namespace platform {

// The listener is a socket of its own kind: the same handles, wake-up and
// error as a connection.
struct TcpListener::Impl : TcpSocket::Impl {
  uint16_t m_uPort = 0;
};

TcpListener::TcpListener() : m_pImpl(new Impl) {}
TcpListener::~TcpListener() { Close(); }

uint16_t TcpListener::Port() const { return m_pImpl->m_uPort; }
int TcpListener::GetLastError() const { return m_pImpl->m_nLastError; }

bool TcpListener::Listen(uint32_t uAddrNetOrder, uint16_t uPort, int nBacklog) {
  Impl& s = *m_pImpl;
  if (s.m_Socket != INVALID_SOCKET) return s.Fail(WSAEISCONN);
  const int started = StartWinsock();
  if (started != 0) return s.Fail(started);
  SOCKET socket = NewStreamSocket();
  if (socket == INVALID_SOCKET) return s.Fail(::WSAGetLastError());
  // No SO_REUSEADDR: on Windows it would let another program take the port
  // over while this one listens.
  sockaddr_in addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = uAddrNetOrder;
  addr.sin_port = htons(uPort);
  int len = sizeof addr;
  if (::bind(socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(socket, nBacklog) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    const int error = ::WSAGetLastError();
    ::closesocket(socket);
    return s.Fail(error);
  }
  s.m_uPort = ntohs(addr.sin_port);
  return s.Adopt(socket, FD_ACCEPT);
}

bool TcpListener::Accept(TcpSocket& connection) {
  Impl& s = *m_pImpl;
  if (s.m_Socket == INVALID_SOCKET) return s.Fail(WSAENOTSOCK);
  if (connection.IsValid()) return s.Fail(WSAEISCONN);
  for (;;) {
    if (s.m_bCancelled.load()) return s.Fail(WSAEINTR);
    SOCKET accepted = ::accept(s.m_Socket, nullptr, nullptr);
    if (accepted != INVALID_SOCKET) {
      // The accepted socket inherits the listener's event selection; its own
      // replaces it.
      ::SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
      if (connection.m_pImpl->Adopt(accepted, kConnectionEvents))
        return true;
      return s.Fail(connection.GetLastError());
    }
    const int error = ::WSAGetLastError();
    if (error == WSAECONNRESET) continue;  // the caller gave up before we took it
    if (error != WSAEWOULDBLOCK) return s.Fail(error);
    WSANETWORKEVENTS events;
    if (!s.WaitEvents(&events)) return false;
  }
}

void TcpListener::Close() { m_pImpl->CloseHandles(); }

void TcpListener::Cancel() { m_pImpl->Cancel(); }

}  // namespace platform
