// Wall-clock stopwatch on the system time in 100-nanosecond ticks.
#pragma once

#include <cstdint>

#include "platform/clock.h"

class CKEKernal_Timer {
 public:
  using TickSource = int64_t (*)();

  // Starts measuring on the given clock, the system time unless told.
  explicit CKEKernal_Timer(TickSource pfnTicks = platform::GetSystemTimeTicks);
  // Seconds since the previous query (or construction); restarts the
  // measurement when bRestart is set.
  double GetElapsedSeconds(bool bRestart = true);

 private:
  TickSource m_pfnTicks;
  int64_t m_nStartTicks;
};
