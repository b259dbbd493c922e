// Wall-clock stopwatch on the system time in 100-nanosecond ticks.
#pragma once

#include <cstdint>

class CKEKernal_Timer {
 public:
  CKEKernal_Timer();
  // Seconds since the previous query (or construction); restarts the
  // measurement when bRestart is set.
  double GetElapsedSeconds(bool bRestart = true);

  // Tests replace the tick source; null restores the system time.
  void SetTickSourceForTest(int64_t (*pfnTicks)());

 private:
  int64_t Now() const;
  int64_t m_nStartTicks = 0;
  int64_t (*m_pfnTicks)() = nullptr;
};
