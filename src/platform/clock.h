// Time, sleeping and process identity standing in for GetLocalTime,
// GetSystemTimeAsFileTime, GetTickCount, Sleep and GetCurrentProcessId.
//
// Reproduces: the local time split into its fields, 100-nanosecond system
// time ticks, a 32-bit millisecond tick count that wraps as Windows' does,
// a sleep that is not cut short by signals.
// Does not reproduce: the FILETIME epoch (1601), Sleep(INFINITE), the
// scheduler's rounding of short sleeps.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  int year;    // e.g. 2026
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;
  int second;
  int milliseconds;
};

LocalTime GetLocalTime();

// Wall-clock time in 100-nanosecond ticks (FILETIME resolution; the epoch is
// not the Windows one, only differences are meaningful).
int64_t GetSystemTimeTicks();

// Milliseconds since the system started (monotonic).
uint32_t GetTickCount();

void Sleep(uint32_t milliseconds);

uint32_t GetCurrentProcessId();
uint32_t GetCurrentThreadId();

}  // namespace platform
