// Frame limiter and frames-per-second counter of the main loop.
#pragma once

#include <cstdint>

#include "KE_Kernal/misc/CKEKernal_Timer.h"

class CKEKernal_FPS {
 public:
  // One frame step: measures the frame, sleeps so that it lasts at least
  // m_nDelayPerFrame milliseconds, and samples the rate once per second.
  void Step();
  // Requires nFPS > 0 (kernel assertion); sets 1000 / nFPS ms per frame.
  void SetFPS(int nFPS);

  // Tests replace the sleep (null restores the system's), so a frame can be
  // measured against a fake clock.
  void SetSleepForTest(void (*pfnSleep)(uint32_t uMilliseconds)) { m_pfnSleep = pfnSleep; }

  double m_nTotalPassMS = 0.0;
  uint32_t m_uFrameCount = 0;
  uint32_t m_uFPS = 0;
  double m_dAccumulatedMS = 0.0;
  int32_t m_nDelayPerFrame = 33;
  CKEKernal_Timer m_Timer;

 private:
  void (*m_pfnSleep)(uint32_t) = nullptr;
};
