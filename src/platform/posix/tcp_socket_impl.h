// The Linux state of a TcpSocket, shared by the socket and the listener that
// hands over accepted connections. Internal to the posix backend.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/common/socket_error.h"
#include "platform/tcp_socket.h"

namespace platform {

struct TcpSocket::Impl : SocketError {
  // Takes a connected non-blocking descriptor (accept) or, with -1, none yet.
  bool Adopt(int nSocket);
  // Waits until the socket is ready for the poll events or is cut off.
  bool WaitReady(short nEvents);
  void CloseDescriptors();
  // Marks the socket cut off and wakes a waiting call.
  void Cancel();

  int m_nSocket = -1;
  int m_nWakeFd = -1;  // signalled by Cancel to wake a waiting call
  std::atomic<bool> m_bCancelled{false};
  std::mutex m_Mutex;  // guards the descriptors against Close racing Cancel
};

}  // namespace platform
