#include "netcheck/check/judge/CNetChk_Judge.h"

NetChkGrade CNetChk_Judge::GradeValue(int nValue, const int* pThresholds, const char*& szKey) {
  if (nValue <= pThresholds[0]) {
    szKey = "Ntc_LagLoss_Good";
    return kGradeGood;
  }
  if (nValue > pThresholds[1]) {
    const bool bOverflow = pThresholds[2] != 0 && nValue > pThresholds[2];
    szKey = bOverflow ? "Ntc_LagLoss_Overflow" : "Ntc_LagLoss_Bad";
    return kGradePoor;
  }
  szKey = "Ntc_LagLoss_Common";
  return kGradeFair;
}

NetChkVerdict CNetChk_Judge::Grade(const NetChkMeasurement& measurement,
                                   const NetChkThresholds& thresholds) {
  NetChkVerdict verdict;
  if (measurement.m_nDelay >= 0) {
    verdict.m_eDelay = GradeValue(measurement.m_nDelay, thresholds.m_nDelay, verdict.m_szDelayKey);
  } else {
    // No average at all counts as poor whatever the thresholds.
    verdict.m_eDelay = kGradePoor;
    verdict.m_szDelayKey = "Ntc_LagLoss_Bad";
  }
  verdict.m_eLoss = GradeValue(measurement.m_nLoss, thresholds.m_nLoss, verdict.m_szLossKey);
  // A poor delay with good loss is fair; the delay never improves the loss grade.
  if (verdict.m_eDelay <= kGradeFair)
    verdict.m_eOverall = verdict.m_eLoss;
  else
    verdict.m_eOverall = verdict.m_eLoss != kGradeGood ? kGradePoor : kGradeFair;
  return verdict;
}
