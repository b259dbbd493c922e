// IPv4 stream sockets standing in for the Winsock calls of the report upload:
// socket(AF_INET, SOCK_STREAM), a blocking connect, a blocking send of the
// whole buffer, blocking recv, closesocket and WSAGetLastError.
//
// Reproduces: the blocking behaviour seen by the caller (each call returns
// when done or failed), send returning the full count or -1, recv returning
// the count, 0 when the peer has closed, -1 on an error, and the error code of
// the last failing call: the system's own number (errno values on Linux,
// WSAE* numbers on Windows), which the log shows as it is.
// Does not reproduce: other address families, socket options, partial
// blocking sends.
//
// In addition a socket can be cut off from another thread (Cancel): every
// call in progress or made afterwards returns at once with an error
// (SocketErrorCode(SocketFailure::kCancelled)). This is how a worker blocked
// in connect or recv is stopped without killing its thread. Underneath every
// call waits for the socket together with a wake-up signal of its own, so the
// cut needs neither shutdown() (which does not wake a blocked recv on every
// system) nor a close of a socket another thread may still be using.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Kinds of failure callers and tests tell apart; the code a failing call
// leaves in GetLastError is the system's number for it.
enum class SocketFailure {
  kCancelled,  // cut off by Cancel (ECANCELED / WSAEINTR)
  kRefused,    // nothing listens at the address (ECONNREFUSED / WSAECONNREFUSED)
  kReset,      // the peer reset the connection (ECONNRESET / WSAECONNRESET)
};

// The system's error number of a kind of failure.
int SocketErrorCode(SocketFailure eFailure);

class TcpSocket {
 public:
  TcpSocket();
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Creates the socket; false with GetLastError() on failure.
  bool Create();
  bool IsValid() const;

  // Connects to an IPv4 address in network byte order and a port in host
  // byte order; blocks until connected, refused, failed or cut off.
  bool Connect(uint32_t uAddrNetOrder, uint16_t uPort);

  // Sends the whole buffer; returns the number of bytes sent (nLength) or -1.
  int Send(const char* pData, int nLength);

  // Receives at most nSize bytes: the count, 0 when the peer closed the
  // connection, -1 on an error.
  int Recv(char* pBuffer, int nSize);

  // Closes the socket (only the thread that uses it calls this).
  void Close();
  // Closes it with a reset instead of an orderly end, as a server drops a
  // connection it gives up on: the peer's next recv fails.
  void CloseWithReset();

  // Cuts the socket off: callable from any thread, at any time, even after
  // Close. Blocking calls return with the kCancelled code.
  void Cancel();
  bool IsCancelled() const;

  int GetLastError() const;

  // The backend's state (system handles), defined by the backend.
  struct Impl;

 private:
  friend class TcpListener;  // hands an accepted connection over
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace platform
