/*
 * Sockets are missing here: startup and name lookup fail after a one-time report. The last-error
 * value is kept per thread, and the dotted address forms convert without any system.
 */
#include "platform/socket.h"

#include <cstdio>

#include "platform/null/unavailable.h"

namespace platform {

namespace {
// Per thread, so each thread reads back the code it set.
thread_local int t_nLastError = 0;
}  // namespace

int WSAStartup(uint16_t /*version*/) {
  ReportUnavailable("sockets");
  return WsaError::kSysNotReady;
}

int WSACleanup() { return 0; }
int WSAGetLastError() { return t_nLastError; }
void WSASetLastError(int error) { t_nLastError = error; }

bool GetHostByName(const char* /*nameGbk*/, uint32_t* /*firstAddress*/, int* error) {
  ReportUnavailable("sockets");
  if (error) *error = WsaError::kNoRecovery;
  return false;
}

// The dotted form needs no system: four decimal parts, each 0..255, in
// network order.
uint32_t inet_addr(const char* text) {
  if (!text) return INADDR_NONE_VALUE;
  unsigned parts[4];
  // tail catches any text after the fourth number, making sscanf return 5 so the text is rejected;
  // "1.2.3" returns 3 and is rejected too.
  char tail;
  if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
    return INADDR_NONE_VALUE;
  uint32_t address = 0;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 255) return INADDR_NONE_VALUE;
    address |= parts[i] << (8 * i);
  }
  return address;
}

std::string inet_ntoa(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF,
                (address >> 16) & 0xFF, (address >> 24) & 0xFF);
  return text;
}

}  // namespace platform
