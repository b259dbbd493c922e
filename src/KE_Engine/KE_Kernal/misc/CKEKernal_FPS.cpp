#include "KE_Kernal/misc/CKEKernal_FPS.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

// Milliseconds truncated to an int for the diagnostic lines; a clock that
// jumped by years must not overflow the conversion.
int TruncateMs(double dMs) {
  if (dMs >= 2147483647.0) return 2147483647;
  if (dMs <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(dMs);
}

}  // namespace

void CKEKernal_FPS::Step() {
  const double pass = m_Timer.GetElapsedSeconds(true) * 1000.0;
  m_nTotalPassMS += pass;
  if (m_nTotalPassMS < 0 || pass < 0 || m_nDelayPerFrame > 10000) {
    Log(WL_ERROR, M_Common, "m_nTotalPassMS = %d", TruncateMs(m_nTotalPassMS));
    Log(WL_ERROR, M_Common, "nPassMS = %d", TruncateMs(pass));
    Log(WL_ERROR, M_Common, "m_nDelayPerFrame = %d", m_nDelayPerFrame);
  }

  double frame = pass;
  if (m_nDelayPerFrame > pass) {
    // The request is truncated to whole milliseconds; one above 10000 ms
    // means the clock jumped, and skipping it keeps the window responsive
    // instead of freezing it for seconds. (Below 10001 the truncated value is
    // at most 10000, which also keeps the conversion in range.)
    const double request = m_nDelayPerFrame - pass;
    if (request < 10001.0) {
      const uint32_t uSleepMs = static_cast<uint32_t>(static_cast<int>(request));
      m_pfnSleep(uSleepMs);
    }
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
  // An ignored assertion carries on; the rate then stays as it was instead of
  // dividing by zero.
  if (nFPS > 0) m_nDelayPerFrame = 1000 / nFPS;
}
