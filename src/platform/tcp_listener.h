// A listening IPv4 stream socket (bind, listen, accept), for the stand-ins
// of outside servers that programs and tests run on the loopback interface.
//
// Reproduces: a socket bound to an address and port (port 0: a free port the
// system picks, read back with Port()), a blocking accept whose connection is
// a TcpSocket, the system's error numbers as in tcp_socket.h.
// In addition Cancel, from any thread, makes a waiting Accept return false at
// once, so a server thread can be stopped without a connection of its own.
// Does not reproduce: other address families, socket options beyond the
// re-use of a recently closed port on Linux.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/tcp_socket.h"

namespace platform {

class TcpListener {
 public:
  TcpListener();
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Binds to the address (network byte order) and port (host byte order)
  // and listens; false with GetLastError() on failure.
  bool Listen(uint32_t uAddrNetOrder, uint16_t uPort, int nBacklog);
  uint16_t Port() const;

  // Waits for the next connection and hands it to connection (which must
  // not hold a socket yet); false when cut off or failed.
  bool Accept(TcpSocket& connection);

  // Only the thread that uses the listener closes it.
  void Close();
  // Callable from any thread at any time: Accept returns false from now on.
  void Cancel();

  int GetLastError() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace platform
