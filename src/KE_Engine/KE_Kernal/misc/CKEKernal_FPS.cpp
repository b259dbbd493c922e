#include "KE_Kernal/misc/CKEKernal_FPS.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"
#include "platform/clock.h"

void CKEKernal_FPS::Step() {
  const double pass = m_Timer.GetElapsedSeconds(true) * 1000.0;
  m_nTotalPassMS += pass;
  if (m_nTotalPassMS < 0 || pass < 0 || m_nDelayPerFrame > 10000) {
    Log(WL_ERROR, M_Common, "m_nTotalPassMS = %d", static_cast<int>(m_nTotalPassMS));
    Log(WL_ERROR, M_Common, "nPassMS = %d", static_cast<int>(pass));
    Log(WL_ERROR, M_Common, "m_nDelayPerFrame = %d", m_nDelayPerFrame);
  }

  double frame = pass;
  if (m_nDelayPerFrame > pass) {
    const int request = static_cast<int>(m_nDelayPerFrame - pass);
    // A request this long means the clock jumped; skipping it keeps the
    // window responsive instead of freezing it for seconds.
    if (request <= 10000) platform::Sleep(static_cast<uint32_t>(request));
    const double sleep = m_Timer.GetElapsedSeconds(true) * 1000.0;
    m_nTotalPassMS += sleep;
    if (sleep < 0 || m_nTotalPassMS < 0) {
      Log(WL_ERROR, M_Common, "nPassMS = %f", pass);
      Log(WL_ERROR, M_Common, "dSleepMS = %f", sleep);
      Log(WL_ERROR, M_Common, "m_nTotalPassMS = %f", m_nTotalPassMS);
      Log(WL_ERROR, M_Common, "m_nDelayPerFrame = %d", m_nDelayPerFrame);
    }
    frame = pass + sleep;
  }

  m_dAccumulatedMS += frame;
  ++m_uFrameCount;
  if (m_dAccumulatedMS >= 1000.0) {
    m_uFPS = m_uFrameCount;
    m_uFrameCount = 0;
    m_dAccumulatedMS -= 1000.0;
  }
}

void CKEKernal_FPS::SetFPS(int nFPS) {
  KEKERNAL_ASSERT(nFPS > 0, "src/KE_Engine/KE_Kernal/misc/KEKernal_FPS", 33);
  if (nFPS > 0) m_nDelayPerFrame = 1000 / nFPS;
}
