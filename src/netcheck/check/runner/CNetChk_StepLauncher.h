// Starts the steps of a run: writes each command of the step into its slot's
// batch file and starts it on the slot's pipe, then shows the step as running.
// Step 0 of a run also clears the target file, the result and the report.
#pragma once

#include <string>

#include "netcheck/check/runner/CNetChk_RunState.h"

class CNetChk_StepLauncher {
 public:
  explicit CNetChk_StepLauncher(CNetChk_RunState& run) : m_Run(run) {}

  // Step nStep of a run in the given mode.
  void Start(int nStep, bool bNewMode);
  // Old mode: serial command nStep.
  void StartCommand(int nStep);
  // New mode: group A, group A or B, then the serial commands.
  void RunStep(int nStep);
  bool CreateBatchProcess(int nSlot, const std::string& strContent, int nType);

 private:
  void BeginRun();
  bool StartGroup(int nStep, int nType);
  void ShowStarted(int nStep, int nTotal, const NetChkCommand& last);

  CNetChk_RunState& m_Run;
};
