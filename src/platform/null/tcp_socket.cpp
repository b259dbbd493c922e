/*
 * A socket that cannot open. Create reports once; Create, Connect, Send and Recv store the
 * system-not-ready code as the last error and fail with false or -1. Close marks the socket -1,
 * Cancel only records the request, and WaitReady never reports readiness.
 */
#include "platform/tcp_socket.h"

#include "platform/null/unavailable.h"

namespace platform {

namespace {
// WSASYSNOTREADY: the network subsystem is not there.
constexpr int kNoSockets = 10091;
}  // namespace

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Create() {
  ReportUnavailable("sockets");
  return Fail(kNoSockets);
}

bool TcpSocket::Connect(uint32_t /*uAddrNetOrder*/, uint16_t /*uPort*/) { return Fail(kNoSockets); }
int TcpSocket::Send(const char* /*pData*/, int /*nLength*/) { return FailCount(kNoSockets); }
int TcpSocket::Recv(char* /*pBuffer*/, int /*nSize*/) { return FailCount(kNoSockets); }
void TcpSocket::Close() { m_nSocket = -1; }
void TcpSocket::Cancel() { m_bCancelled.store(true); }
bool TcpSocket::WaitReady(short /*nEvents*/) { return false; }

bool TcpSocket::Fail(int nError) {
  m_nLastError = nError;
  return false;
}

int TcpSocket::FailCount(int nError) {
  m_nLastError = nError;
  return -1;
}

}  // namespace platform
