/*
 * Wraps Winsock for the platform layer: one lazily started Winsock shared by all calls, a last
 * error kept per thread that the wrappers set on failure, and host lookup reduced to the first
 * IPv4 address. WSAGetLastError here returns that per-thread code, not the system's.
 */
#include "platform/socket.h"

#include "platform/win32/winsock.h"

#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <mutex>

#include "platform/charset.h"

namespace platform {
namespace {

// Per thread, so one thread's failure never overwrites a code another thread is about to read.
thread_local int t_nLastError = 0;

int SetError(int error) {
  t_nLastError = error;
  return error;
}

// The lookup's own code when it is one of the four host-name errors, else
// "host not found".
int LookupError(int code) {
  if (code >= WsaError::kHostNotFound && code <= WsaError::kNoData) return code;
  return WsaError::kHostNotFound;
}

}  // namespace

int StartWinsock() {
  // Stays -1 until the first call, then holds the WSAStartup result, so a failed start is reported
  // again on every call and never retried.
  static int s_nResult = -1;
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    s_nResult = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  return s_nResult;
}

int WSAStartup(uint16_t version) {
  WSADATA data;
  const int result = ::WSAStartup(version, &data);
  if (result != 0) SetError(result);
  return result;
}

int WSACleanup() { return ::WSACleanup() == 0 ? 0 : SetError(::WSAGetLastError()); }

int WSAGetLastError() { return t_nLastError; }

void WSASetLastError(int error) { t_nLastError = error; }

bool GetHostByName(const char* nameGbk, uint32_t* firstAddress, int* error) {
  const int started = StartWinsock();
  if (started != 0) {
    if (error) *error = SetError(started);
    return false;
  }
  std::u16string name = GbkToUtf16(nameGbk ? nameGbk : "");
  if (name.empty()) {
    // An empty name is the local host, as gethostbyname("") looks it up.
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the name stays terminated; if gethostname
    // fails, the name stays empty.
    if (::gethostname(host, sizeof host - 1) == 0) name = GbkToUtf16(host);
  }
  const std::wstring wide(name.begin(), name.end());
  ADDRINFOW hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* result = nullptr;
  const int rc = ::GetAddrInfoW(wide.c_str(), nullptr, &hints, &result);
  if (rc != 0 || !result) {
    const int code = rc != 0 ? LookupError(rc) : WsaError::kNoData;
    if (result) ::FreeAddrInfoW(result);
    if (error) *error = SetError(code);
    return false;
  }
  // The AF_INET hint makes each entry an IPv4 sockaddr_in; only the first is used.
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  if (firstAddress) *firstAddress = in->sin_addr.s_addr;
  ::FreeAddrInfoW(result);
  if (error) *error = 0;
  return true;
}

uint32_t inet_addr(const char* text) {
  if (!text || StartWinsock() != 0) return INADDR_NONE_VALUE;
  return ::inet_addr(text);
}

std::string inet_ntoa(uint32_t address) {
  char text[16];
  // s_addr is in network order, so on little-endian Windows the low byte is the first part: bytes
  // 192,168,0,1 give 0x0100A8C0, printed as 192.168.0.1.
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF,
                (address >> 16) & 0xFF, (address >> 24) & 0xFF);
  return text;
}

}  // namespace platform
