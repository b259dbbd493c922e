// Runs a command list step by step: the launcher writes each command into its
// slot's batch file and starts it on the slot's pipe, the collector hands the
// ended child's output to the readers and the judge, and the runner starts the
// next step or finishes the run.
#pragma once

#include <cstdint>
#include <string>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/runner/CNetChk_RunState.h"
#include "netcheck/check/runner/CNetChk_StepCollector.h"
#include "netcheck/check/runner/CNetChk_StepLauncher.h"
#include "netcheck/check/judge/CNetChk_VerdictReport.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/INetChkMainWindow.h"
#include "netcheck/check/NetChkEngineContext.h"

class CNetChk_CommandRunner {
 public:
  CNetChk_CommandRunner(const CNetChk_CommandList& list, const NetChkEngineContext& context);

  void Start(int nStep, bool bNewMode) { m_Launcher.Start(nStep, bNewMode); }
  void StartCommand(int nStep) { m_Launcher.StartCommand(nStep); }
  void RunStep(int nStep) { m_Launcher.RunStep(nStep); }
  // Once per frame while checking: handles at most one ended child and starts
  // the next step or finishes the run.
  void Tick();
  void StopAll();
  // Closes both slots (their children ended) and deletes the target file.
  void Shutdown();
  bool CreateBatchProcess(int nSlot, const std::string& strContent, int nType) {
    return m_Launcher.CreateBatchProcess(nSlot, strContent, nType);
  }

  bool ParsePingOutput(int nStep, int nSlot) { return m_Collector.ParsePingOutput(nStep, nSlot); }
  bool ReadPipeOutput(int nStep, int nSlot) { return m_Collector.ReadPipeOutput(nStep, nSlot); }
  bool ReadTargetFile(int nStep) { return m_Collector.ReadTargetFile(nStep); }
  // Saves the report; a failure is shown in the status line.
  void SaveResultFile();

  const CNetChk_RunSteps& GetSteps() const { return m_Run.m_Steps; }
  int GetStepCount() const { return m_Run.StepCount(); }
  void SetCheckView(INetChkCheckView* pView) { m_Run.m_pView = pView; }
  void SetMainWindow(INetChkMainWindow* pWindow) { m_Run.m_pMainWindow = pWindow; }
  // The longest a step's commands (a parallel group or one serial command)
  // may run; then they are ended as a stop would end them, their output so
  // far is read and the run goes on.
  static constexpr uint32_t kDefaultStepLimitMs = 600000;
  void SetStepTimeLimit(uint32_t uMs) { m_uStepLimitMs = uMs; }

 private:
  static constexpr int kSlotCount = CNetChk_RunState::kSlotCount;

  void HandleEndedSlot(int nSlot);
  void EndStepPastItsLimit();
  void Finish();

  CNetChk_RunState m_Run;
  CNetChk_VerdictReport m_Verdict;
  CNetChk_StepLauncher m_Launcher;
  CNetChk_StepCollector m_Collector;
  uint32_t m_uStepLimitMs = kDefaultStepLimitMs;
};
