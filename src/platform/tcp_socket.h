// IPv4 stream sockets standing in for the Winsock calls of the report upload:
// socket(AF_INET, SOCK_STREAM), a blocking connect, a blocking send of the
// whole buffer, blocking recv, closesocket and WSAGetLastError.
//
// Reproduces: the blocking behaviour seen by the caller (each call returns
// when done or failed), send returning the full count or -1, recv returning
// the count, 0 when the peer has closed, -1 on an error, and the error code of
// the last failing call (errno values here, not WSAE numbers).
// Does not reproduce: other address families, socket options, partial
// blocking sends.
//
// In addition a socket can be cut off from another thread (Cancel): every
// call in progress or made afterwards returns at once with an error
// (ECANCELED). This is how a worker blocked in connect or recv is stopped
// without killing its thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform {

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Creates the socket; false with GetLastError() on failure.
  bool Create();
  bool IsValid() const { return m_nSocket >= 0; }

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

  // Cuts the socket off: callable from any thread, at any time, even after
  // Close. Blocking calls return with ECANCELED.
  void Cancel();
  bool IsCancelled() const { return m_bCancelled.load(); }

  int GetLastError() const { return m_nLastError; }

 private:
  // Waits until the socket is ready for the given poll events or is cut off.
  bool WaitReady(short nEvents);
  bool Fail(int nError);
  int FailCount(int nError);

  int m_nSocket = -1;
  int m_nWakeFd = -1;  // signalled by Cancel to wake a waiting call
  int m_nLastError = 0;
  std::atomic<bool> m_bCancelled{false};
  std::mutex m_Mutex;  // guards the descriptors against Close racing Cancel
};

}  // namespace platform
