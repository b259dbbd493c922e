/*
 * Decides how a run moves from step to step and what it reports. This covers how many slots are
 * watched, which group step 1 runs, and how a group A ping sets the group B flag and the
 * diagnosis. It also gives the result code, and the figures are cleared between runs.
 */
#include "netcheck/check/runner/CNetChk_RunSteps.h"

#include <algorithm>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"

int CNetChk_RunSteps::WatchedSlots() const {
  // A group step watches as many slots as it launched, capped at two; a serial step watches slot 0
  // alone.
  const int nRunning = IsGroupStep(m_nCurrentStep) ? m_nLaunchedCount : 1;
  return std::min(nRunning, CNetChk_WorkFiles::kSlotCount);
}

int CNetChk_RunSteps::GroupOfSecondStep(const CNetChk_CommandList& list) const {
  if (!m_bGroupB) return kCommandGroupA;
  if (!list.FindGroup(kCommandGroupB) && list.FindGroup(kCommandGroupA)) {
    Log(WL_WARNING, M_Logic, "没有B组并行命令(类型%d)，第 1 条再次执行A组并行命令", kCommandGroupB);
    return kCommandGroupA;
  }
  return kCommandGroupB;
}

void CNetChk_RunSteps::TakeGroupAPing(int nStep, int nSlot, NetChkGrade eGrade,
                                      const NetChkMeasurement& measured) {
  // Cleared first, so with several group A pings at step 0 the one graded last decides whether
  // step 1 runs group B.
  m_bGroupB = false;
  if (eGrade > kGradeFair && nStep == 0)
    m_bGroupB = true;
  else if (nStep == 1)
    m_eDiagnosis = eGrade <= kGradeFair ? kResultGood : kResultGroupAPoor;
  m_Chosen = measured;
  m_nChosenSlot = nSlot;
}

void CNetChk_RunSteps::KeepChosenFigures(const NetChkMeasurement& chosenSlot) {
  m_Chosen = chosenSlot;
  // Set to -1 so the later group B pings of that step keep these figures instead of copying them
  // again.
  m_nChosenSlot = -1;
}

NetChkResultCode CNetChk_RunSteps::FinalCode(NetChkGrade eFinal) const {
  // New mode reports the diagnosis from step 1, whatever the final grade.
  if (m_bNewMode) return m_eDiagnosis;
  if (eFinal == kGradeGood) return kResultGood;
  return eFinal == kGradeFair ? kResultFair : kResultPoor;
}

void CNetChk_RunSteps::Reset() {
  m_nLaunchedCount = 0;
  m_nFinishedCount = 0;
  m_bGroupB = false;
  m_Chosen = NetChkMeasurement();
  m_nChosenSlot = -1;
  m_eDiagnosis = kResultGood;
}
