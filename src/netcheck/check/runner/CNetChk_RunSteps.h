// The step arithmetic of a run. Old mode: step s runs serial command s. New
// (parallel) mode: step 0 runs group A, step 1 group B when group A graded
// poor (else group A again), step s >= 2 serial command s - 2. The state of
// the run that decides the next group and the result code lives here too.
#pragma once

#include <cstdint>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/judge/CNetChk_Judge.h"
#include "netcheck/check/INetChkCheckView.h"

class CNetChk_RunSteps {
 public:
  // Steps of a run: the serial commands, plus two parallel steps in new mode
  // (group A again at step 1 when there is no group B, so every serial command
  // is reached).
  int StepCount(int nSerial) const { return m_bNewMode ? nSerial + 2 : nSerial; }
  bool IsGroupStep(int nStep) const { return m_bNewMode && nStep <= 1; }
  int SerialIndex(int nStep) const { return m_bNewMode ? nStep - 2 : nStep; }
  // How many slots Tick watches for an ended child.
  int WatchedSlots() const;
  // The group step 1 runs: B after a poor group A, else A; A also when the
  // list has no group B (logged).
  int GroupOfSecondStep(const CNetChk_CommandList& list) const;

  // A group A ping judged at nStep in nSlot.
  void TakeGroupAPing(int nStep, int nSlot, NetChkGrade eGrade, const NetChkMeasurement& measured);
  // A group B ping begins to be handled: the chosen figures become those the
  // chosen slot holds now (the group A ping graded last), once.
  void KeepChosenFigures(const NetChkMeasurement& chosenSlot);
  // The result code of a run whose final grade is eFinal.
  NetChkResultCode FinalCode(NetChkGrade eFinal) const;
  // StopAll's reset of the run state.
  void Reset();

  bool m_bNewMode = false;
  int m_nCurrentStep = 0;
  int m_nLaunchedCount = 0;
  int m_nFinishedCount = 0;
  bool m_bGroupB = false;         // step 1 runs group B
  NetChkMeasurement m_Chosen;     // the figures the final verdict grades in new mode
  int m_nChosenSlot = -1;
  NetChkResultCode m_eDiagnosis = kResultGood;
  int m_nRunningGroup = 0;        // type of the group the current parallel step started
  uint32_t m_uStepStartMs = 0;    // tick count when the current step's children started
  bool m_bStepEnded = false;      // the current step's children were ended at the time limit
};
