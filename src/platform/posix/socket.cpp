/*
 * Provides Winsock-named calls on POSIX sockets. Startup and cleanup do nothing beyond a version
 * check. The last error is a per-thread value. GetHostByName resolves one IPv4 address through
 * getaddrinfo and maps failures to WsaError codes.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/charset.h"

namespace platform {
namespace {

// Per thread, so one thread's failure never shows in another's WSAGetLastError.
thread_local int t_nLastError = 0;

// Any getaddrinfo code not listed becomes host-not-found.
int WinsockErrorOf(int gaiError) {
  switch (gaiError) {
    case EAI_AGAIN: return WsaError::kTryAgain;
    case EAI_FAIL: return WsaError::kNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA: return WsaError::kNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WsaError::kNoData;
#endif
    default: return WsaError::kHostNotFound;
  }
}

}  // namespace

int WSAStartup(uint16_t version) {
  // Winsock 1.0 and older are not offered; every later request is granted.
  if ((version & 0xFF) < 1) {
    t_nLastError = WsaError::kVerNotSupported;
    return WsaError::kVerNotSupported;
  }
  return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return t_nLastError; }

void WSASetLastError(int error) { t_nLastError = error; }

bool GetHostByName(const char* nameGbk, uint32_t* firstAddress, int* error) {
  std::string name = GbkToUtf8(nameGbk ? nameGbk : "");
  // An empty or null name resolves this machine's own host name; if gethostname fails the name
  // stays empty.
  if (name.empty()) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) name = host;
  }
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &result);
  if (rc != 0 || !result) {
    const int code = rc != 0 ? WinsockErrorOf(rc) : WsaError::kNoData;
    t_nLastError = code;
    if (error) *error = code;
    return false;
  }
  // The AF_INET hint makes ai_addr a sockaddr_in; only the first result is used, in network byte
  // order.
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  if (firstAddress) *firstAddress = in->sin_addr.s_addr;
  freeaddrinfo(result);
  // Success clears *error but leaves the thread's last error as it was.
  if (error) *error = 0;
  return true;
}

uint32_t inet_addr(const char* text) {
  if (!text) return INADDR_NONE_VALUE;
  return ::inet_addr(text);
}

std::string inet_ntoa(uint32_t address) {
  in_addr a;
  a.s_addr = address;
  char buffer[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, buffer, sizeof buffer);
  return buffer;
}

}  // namespace platform
