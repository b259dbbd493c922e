#include "platform/clock.h"

#include <windows.h>

namespace platform {

LocalTime GetLocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                   now.wMilliseconds};
}

int64_t GetSystemTimeTicks() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100 ns steps since 1601; the program's ticks count them
  // since 1970, as the Linux backend does.
  const uint64_t since1601 = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr uint64_t k1601To1970 = 116444736000000000ull;
  return static_cast<int64_t>(since1601 - k1601To1970);
}

uint32_t GetTickCount() { return static_cast<uint32_t>(::GetTickCount64()); }

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint32_t GetCurrentProcessId() { return ::GetCurrentProcessId(); }

uint32_t GetCurrentThreadId() { return ::GetCurrentThreadId(); }

}  // namespace platform
