// The Windows state of a TcpSocket, shared by the socket and the listener
// that hands over accepted connections. Internal to the win32 backend.
//
// The socket is non-blocking underneath, its network events tied to an event
// object (WSAEventSelect); a call that would block waits for that event and
// for a cancel event together, so Cancel wakes it at once. (Under Wine,
// shutdown() does not wake a blocked recv, and closing a socket another
// thread is still using could hit a new socket that got the same handle.)
#pragma once

#include "platform/win32/winsock.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/common/socket_error.h"
#include "platform/tcp_socket.h"

namespace platform {

struct TcpSocket::Impl : SocketError {
  // Takes a socket (a new one or an accepted connection) and ties its
  // events to a new event object; nNetworkEvents is the FD_* mask.
  bool Adopt(SOCKET socket, long nNetworkEvents);
  // Waits until one of the socket's network events has been recorded or the
  // socket is cut off; the recorded events are then in *pEvents.
  bool WaitEvents(WSANETWORKEVENTS* pEvents);
  void CloseHandles();
  void Cancel();

  SOCKET m_Socket = INVALID_SOCKET;
  WSAEVENT m_hNetEvent = WSA_INVALID_EVENT;
  HANDLE m_hCancelEvent = nullptr;  // manual reset, set by Cancel
  std::atomic<bool> m_bCancelled{false};
  std::mutex m_Mutex;  // guards the handles against Close racing Cancel
};

// The network events a connection waits for.
constexpr long kConnectionEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;

// A new IPv4 stream socket that child processes do not inherit.
SOCKET NewStreamSocket();

}  // namespace platform
