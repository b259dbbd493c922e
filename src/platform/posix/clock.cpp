/*
 * Reads the real-time and monotonic clocks, sleeps, and returns process and thread ids using POSIX
 * and Linux calls.
 */
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

LocalTime GetLocalTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm parts;
  localtime_r(&ts.tv_sec, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min,         parts.tm_sec,     static_cast<int>(ts.tv_nsec / 1000000)};
}

int64_t GetSystemTimeTicks() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // Counts 100-nanosecond units since the Unix epoch: 1 s and 500 ns gives 10000000 + 5 =
  // 10000005.
  return static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
}

uint32_t GetTickCount() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The 32-bit millisecond count wraps after about 49.7 days, so callers compare by unsigned
  // difference.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void Sleep(uint32_t milliseconds) {
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // nanosleep writes the time still left into ts, so an interrupted sleep resumes with only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

}  // namespace platform
