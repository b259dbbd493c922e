#include "netcheck/check/runner/CNetChk_CommandRunner.h"

#include <algorithm>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/judge/CNetChk_ResultFile.h"
#include "platform/clock.h"
#include "platform/graphics_adapter.h"
#include "platform/process_reaper.h"

CNetChk_CommandRunner::CNetChk_CommandRunner(const CNetChk_CommandList& list,
                                             const NetChkEngineContext& context)
    : m_Run(list, context),
      m_Verdict(context),
      m_Launcher(m_Run),
      m_Collector(m_Run, m_Verdict) {}

void CNetChk_CommandRunner::Tick() {
  for (int nSlot = 0; nSlot < m_Run.m_Steps.WatchedSlots(); ++nSlot) {
    if (m_Run.Slot(nSlot).HasEnded()) {
      HandleEndedSlot(nSlot);
      return;
    }
  }
  EndStepPastItsLimit();
}

// A command that never ends (a ping without a count, say) would hold the run
// for ever: past the limit the step's children are ended, and the ticks that
// follow read their output and go on as for children that ended by themselves.
void CNetChk_CommandRunner::EndStepPastItsLimit() {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  if (steps.m_bStepEnded || platform::GetTickCount() - steps.m_uStepStartMs < m_uStepLimitMs)
    return;
  steps.m_bStepEnded = true;
  bool bEnded = false;
  for (int nSlot = 0; nSlot < steps.WatchedSlots(); ++nSlot)
    bEnded = m_Run.Slot(nSlot).EndChildKeepingHandle() || bEnded;
  if (!bEnded) return;
  platform::EndDescendants();
  Log(WL_WARNING, M_Logic, "第 %d 步的命令执行超过%u秒仍未结束，已终止，读取其已有的输出后继续检测",
      steps.m_nCurrentStep, static_cast<unsigned>(m_uStepLimitMs / 1000));
}

void CNetChk_CommandRunner::HandleEndedSlot(int nSlot) {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  const int nStep = steps.m_nCurrentStep;
  NetChkCommand command;
  bool bGroupDone = true;
  if (!m_Collector.FindEndedCommand(nSlot, command, bGroupDone)) return;
  bool bGroupBCompleted = false;
  if (m_Collector.ReadOutput(command, nStep, nSlot, bGroupDone, bGroupBCompleted)) StopAll();

  m_Run.Slot(nSlot).ReleaseProcess();
  if (!bGroupDone) return;
  if (bGroupBCompleted) {
    // Group B has completed: the result code says whether any of its pings was poor.
    const NetChkMeasurement* measured[kSlotCount] = {&m_Run.Slot(0).m_Measurement,
                                                     &m_Run.Slot(1).m_Measurement};
    steps.m_eDiagnosis =
        m_Verdict.JudgeGroupB(measured, std::min(steps.m_nLaunchedCount, kSlotCount));
  }
  steps.m_nFinishedCount = 0;
  if (nStep == GetStepCount() - 1)
    Finish();
  else
    Start(nStep + 1, steps.m_bNewMode);
}

void CNetChk_CommandRunner::Finish() {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  INetChkCheckView& view = m_Run.View();
  m_Run.m_Context.m_Report.Append("\n显卡型号:" + platform::GetGraphicsAdapterDescription());
  m_Run.m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
  if (steps.m_bNewMode) m_Run.Slot(0).m_Measurement = steps.m_Chosen;
  m_Verdict.ShowFinal(m_Run.Slot(0).m_Measurement, steps, view);
  view.SetProgress(steps.m_nCurrentStep, steps.m_nCurrentStep, kProgressFinished);
  view.SetCheckingInfo(m_Run.Text("Ntc_Chk_Finish_PrgsInfo"));
  view.EnableUpload(true);
  StopAll();
  SaveResultFile();
  m_Run.MainWindow().Flash(10);
  Log(WL_MUST, M_Logic, "批处理全部执行完成！！");
}

void CNetChk_CommandRunner::StopAll() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) {
    // A slot whose child was already handled has nothing to end, but its
    // batch file and pipe still go: they exist only while a run is under way.
    m_Run.Slot(nSlot).EndRunningChild();
    CNetChk_WorkFiles::Delete(CNetChk_WorkFiles::BatchFileName(nSlot));
    m_Run.Slot(nSlot).ClosePipe();
  }
  // What the commands left behind (a process that started its own session
  // included) goes with them.
  platform::EndDescendants();
  m_Run.m_Steps.Reset();
  m_Run.m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
}

void CNetChk_CommandRunner::Shutdown() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) m_Run.Slot(nSlot).ClosePipe();
  platform::EndDescendants();
  CNetChk_WorkFiles::Delete(m_Run.m_List.m_strTargetFile);
}

// A report that could not be saved is told in the status line, in place of
// the finished text: the player would otherwise look in checklist for a
// report that is not there, or find the older one.
void CNetChk_CommandRunner::SaveResultFile() {
  if (!CNetChk_ResultFile::Save(m_Run.m_Context.m_strModuleDir, m_Run.m_List.m_strTargetFile,
                                m_Run.m_Context.m_Report.GetText()))
    m_Run.View().SetCheckingInfo(m_Run.Text("Ntc_Chk_Excption_SaveResultFailed"));
}
