// Frame limiter and frames-per-second counter of the main loop.
#pragma once

#include <cstdint>

#include "KE_Kernal/misc/CKEKernal_Timer.h"
#include "platform/clock.h"

class CKEKernal_FPS {
 public:
  using Sleeper = void (*)(uint32_t uMilliseconds);

  // Measures frames on the given clock and waits with the given sleep, the
  // system's unless told.
  explicit CKEKernal_FPS(CKEKernal_Timer::TickSource pfnTicks = platform::GetSystemTimeTicks,
                         Sleeper pfnSleep = platform::Sleep)
      : m_Timer(pfnTicks), m_pfnSleep(pfnSleep) {}

  // One frame step: measures the frame, sleeps so that it lasts at least
  // m_nDelayPerFrame milliseconds, and samples the rate once per second.
  void Step();
  // Requires nFPS > 0 (kernel assertion); sets 1000 / nFPS ms per frame.
  void SetFPS(int nFPS);

  double m_nTotalPassMS = 0.0;
  uint32_t m_uFrameCount = 0;
  uint32_t m_uFPS = 0;
  double m_dAccumulatedMS = 0.0;
  int32_t m_nDelayPerFrame = 33;
  CKEKernal_Timer m_Timer;

 private:
  Sleeper m_pfnSleep;
};
