/*
 * Elapsed time is the tick difference divided by 10,000,000 ticks per second; a restart moves the
 * start to that same reading.
 */
#include "KE_Kernal/misc/CKEKernal_Timer.h"

CKEKernal_Timer::CKEKernal_Timer(TickSource pfnTicks)
    : m_pfnTicks(pfnTicks), m_nStartTicks(pfnTicks()) {}

double CKEKernal_Timer::GetElapsedSeconds(bool bRestart) {
  const int64_t now = m_pfnTicks();
  const double seconds = static_cast<double>(now - m_nStartTicks) / 10000000.0;
  if (bRestart) m_nStartTicks = now;
  return seconds;
}
