// Socket library services standing in for WSAStartup / WSACleanup,
// gethostbyname, inet_addr, inet_ntoa and WSAGetLastError.
//
// Reproduces: start-up and clean-up (Winsock's own on Windows, where the
// socket services also start Winsock themselves once; no-ops on Linux, whose
// BSD sockets need neither),
// Winsock's error numbers for failed lookups (WSAHOST_NOT_FOUND 11001,
// WSATRY_AGAIN 11002, WSANO_RECOVERY 11003, WSANO_DATA 11004), the first IPv4
// address of a host-name lookup, and an empty host name naming the local host
// as gethostbyname("") does on Windows. inet_addr is the C library's dotted
// address conversion (it accepts the a, a.b, a.b.c forms, octal and hex parts
// and, as glibc does, ignores text after a blank).
//
// Does not reproduce: IPv6 results, the hostent structure, per-thread
// Winsock state beyond the last error code.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace WsaError {
enum : int {
  kSysNotReady = 10091,
  kVerNotSupported = 10092,
  kHostNotFound = 11001,
  kTryAgain = 11002,
  kNoRecovery = 11003,
  kNoData = 11004,
};
}  // namespace WsaError

constexpr uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;

// Version as MAKEWORD(major, minor); 0 on success, else the error code.
int WSAStartup(uint16_t version);
int WSACleanup();

// The error code of the last failing call of this service on this thread.
int WSAGetLastError();
void WSASetLastError(int error);

// Looks the host up and gives its first IPv4 address in network byte order.
// False on failure, with the Winsock error code in *error (and as the last
// error). The name is GBK.
bool GetHostByName(const char* nameGbk, uint32_t* firstAddress, int* error);

// Dotted text -> address in network byte order; INADDR_NONE_VALUE when the
// text does not convert (255.255.255.255 gives the same value).
uint32_t inet_addr(const char* text);
// Address in network byte order -> dotted text.
std::string inet_ntoa(uint32_t address);

}  // namespace platform
