// Runs a command list step by step: writes each command into its slot's batch
// file, starts it on the slot's pipe, hands the ended child's output to the
// readers and the judge, and starts the next step or finishes the run.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>

#include "netcheck/check/CNetChk_CommandList.h"
#include "netcheck/check/CNetChk_CommandSlot.h"
#include "netcheck/check/CNetChk_OutputReader.h"
#include "netcheck/check/CNetChk_RunSteps.h"
#include "netcheck/check/CNetChk_VerdictReport.h"
#include "netcheck/check/CNetChk_WorkFiles.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/NetChkEngineContext.h"
#include "platform/window_handle.h"

class CNetChk_CommandRunner {
 public:
  CNetChk_CommandRunner(const CNetChk_CommandList& list, const NetChkEngineContext& context);

  void Start(int nStep, bool bNewMode);
  void StartCommand(int nStep);
  void RunStep(int nStep);
  // Once per frame while checking: handles at most one ended child and starts
  // the next step or finishes the run.
  void Tick();
  void StopAll();
  // Closes both slots (their children ended) and deletes the target file.
  void Shutdown();
  bool CreateBatchProcess(int nSlot, const std::string& strContent, int nType);

  bool ParsePingOutput(int nStep, int nSlot);
  bool ReadPipeOutput(int nStep, int nSlot);
  bool ReadTargetFile(int nStep);
  void SaveResultFile();

  const CNetChk_RunSteps& GetSteps() const { return m_Steps; }
  int GetStepCount() const;
  void SetCheckView(INetChkCheckView* pView) { m_pView = pView; }
  void SetMainWindow(platform::WindowHandle hWnd) { m_hMainWnd = hWnd; }
  // The longest a step's commands (a parallel group or one serial command)
  // may run; then they are ended as a stop would end them, their output so
  // far is read and the run goes on.
  static constexpr uint32_t kDefaultStepLimitMs = 600000;
  void SetStepTimeLimit(uint32_t uMs) { m_uStepLimitMs = uMs; }

 private:
  static constexpr int kSlotCount = CNetChk_WorkFiles::kSlotCount;

  CNetChk_CommandSlot& Slot(int nSlot) { return *m_pSlots[nSlot]; }
  void BeginRun();
  bool StartGroup(int nStep, int nType);
  void HandleEndedSlot(int nSlot);
  void EndStepPastItsLimit();
  bool FindEndedCommand(int nSlot, NetChkCommand& command, bool& bGroupDone);
  void ReadOutput(const NetChkCommand& command, int nStep, int nSlot, bool bGroupDone,
                  bool& bGroupBCompleted);
  void Finish();
  void ShowStarted(int nStep, int nTotal, const NetChkCommand& last);
  void FatalError(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
  CNetChk_OutputReader::Display ReadDisplay(int nStep);
  CNetChk_CommandSlot* SlotOrNull(int nSlot);
  INetChkCheckView& View();
  const std::string& Text(const char* szKey) const;

  const CNetChk_CommandList& m_List;
  const NetChkEngineContext& m_Context;
  std::unique_ptr<CNetChk_CommandSlot> m_pSlots[kSlotCount];
  CNetChk_RunSteps m_Steps;
  CNetChk_OutputReader m_Reader;
  CNetChk_VerdictReport m_Verdict;
  INetChkCheckView* m_pView = nullptr;
  platform::WindowHandle m_hMainWnd = nullptr;
  uint32_t m_uStepLimitMs = kDefaultStepLimitMs;
};
