#include "KE_Kernal/misc/CKEKernal_Timer.h"

#include "platform/clock.h"

CKEKernal_Timer::CKEKernal_Timer() { m_nStartTicks = Now(); }

int64_t CKEKernal_Timer::Now() const {
  return m_pfnTicks ? m_pfnTicks() : platform::GetSystemTimeTicks();
}

void CKEKernal_Timer::SetTickSourceForTest(int64_t (*pfnTicks)()) {
  m_pfnTicks = pfnTicks;
  m_nStartTicks = Now();
}

double CKEKernal_Timer::GetElapsedSeconds(bool bRestart) {
  const int64_t now = Now();
  const double seconds = static_cast<double>(now - m_nStartTicks) / 10000000.0;
  if (bRestart) m_nStartTicks = now;
  return seconds;
}
