/*
 * Launches a run's steps. Start records the mode and hands off to StartCommand in old mode or
 * RunStep in new mode. Each launched command goes through CreateBatchProcess, which writes the
 * slot's batch file and starts it on the slot's pipe. ShowStarted then marks the step running and
 * starts its clock. Step 0 clears the target file, the view and the report first.
 */
#include "netcheck/check/runner/CNetChk_StepLauncher.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace {

constexpr int kSlotCount = CNetChk_RunState::kSlotCount;

}  // namespace

void CNetChk_StepLauncher::Start(int nStep, bool bNewMode) {
  // The mode is stored before the step starts, because every later step count and index reads it.
  m_Run.m_Steps.m_bNewMode = bNewMode;
  if (bNewMode)
    RunStep(nStep);
  else
    StartCommand(nStep);
}

// Step 0 of either mode: no target file, no result yet, an empty report.
void CNetChk_StepLauncher::BeginRun() {
  CNetChk_WorkFiles::Delete(m_Run.m_List.m_strTargetFile);
  m_Run.View().EnableUpload(false);
  const std::string& strChecking = m_Run.Text("Ntc_NQ_Checking");
  // The first three view fields show the checking text; the other three are left empty.
  m_Run.View().SetContents(strChecking, strChecking, strChecking, "", "", "");
  m_Run.m_Context.m_Report.Clear();
}

void CNetChk_StepLauncher::ShowStarted(int nStep, int nTotal, const NetChkCommand& last) {
  m_Run.View().SetProgress(nStep, nTotal, kProgressRunning);
  m_Run.View().SetCheckingInfo(last.m_strDescription);
  m_Run.m_Context.m_Activity.SetActivityState(INetChkActivity::kChecking);
  // The step's time limit is measured from here, after all of its children were started.
  m_Run.m_Steps.m_uStepStartMs = platform::GetTickCount();
  m_Run.m_Steps.m_bStepEnded = false;
}

void CNetChk_StepLauncher::StartCommand(int nStep) {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  const std::vector<NetChkCommand>& vecSerial = m_Run.m_List.m_vecSerial;
  // Stored before the range check, so the step is recorded even when it is refused.
  steps.m_nCurrentStep = nStep;
  const int nSerial = static_cast<int>(vecSerial.size());
  if (nStep < 0 || nStep >= nSerial) {
    m_Run.FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  const NetChkCommand& command = vecSerial[nStep];
  Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
      command.m_strContent.c_str());
  if (nStep == 0) BeginRun();
  steps.m_nLaunchedCount = 1;
  if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
  ShowStarted(nStep, nSerial, command);
}

bool CNetChk_StepLauncher::StartGroup(int nStep, int nType) {
  // Callers check that the group exists before calling, because the lookup is dereferenced here.
  const std::vector<NetChkCommand>& vecGroup = *m_Run.m_List.FindGroup(nType);
  m_Run.m_Steps.m_nRunningGroup = nType;
  m_Run.m_Steps.m_nLaunchedCount = 0;
  // Only two slots exist; commands beyond them would keep the group from ever
  // completing, so they are left out and named.
  for (size_t i = kSlotCount; i < vecGroup.size(); ++i)
    Log(WL_WARNING, M_Logic, "并行命令组(类型%d)最多同时执行两条命令，略去第 %d 条：%s", nType,
        static_cast<int>(i), vecGroup[i].m_strContent.c_str());
  for (int i = 0; i < kSlotCount && i < static_cast<int>(vecGroup.size()); ++i) {
    // Counted before the launch, so a failed second launch still leaves the first child counted.
    ++m_Run.m_Steps.m_nLaunchedCount;
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，并行命令，命令内容是%s", nStep,
        vecGroup[i].m_strContent.c_str());
    if (!CreateBatchProcess(i, vecGroup[i].m_strContent, nType)) return false;
  }
  return true;
}

void CNetChk_StepLauncher::RunStep(int nStep) {
  CNetChk_RunSteps& steps = m_Run.m_Steps;
  const CNetChk_CommandList& list = m_Run.m_List;
  // Finished count restarts for each step, and FindEndedCommand compares it against this step's
  // launched count.
  steps.m_nFinishedCount = 0;
  steps.m_nCurrentStep = nStep;
  const NetChkCommand* pLast = nullptr;
  if (nStep == 0) {
    BeginRun();
    if (!list.FindGroup(kCommandGroupA)) {
      m_Run.FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d", 0);
      return;
    }
    // No group A ping has been chosen yet in this run.
    steps.m_nChosenSlot = -1;
    if (!StartGroup(0, kCommandGroupA)) return;
    // The description shown is that of the last command launched, e.g. the second of a two-command
    // group.
    pLast = &list.FindGroup(kCommandGroupA)->at(steps.m_nLaunchedCount - 1);
  } else if (nStep == 1) {
    const int nType = steps.GroupOfSecondStep(list);
    if (!list.FindGroup(nType)) {
      m_Run.FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d，命令类型：%d", 1, nType);
      return;
    }
    if (!StartGroup(1, nType)) return;
    pLast = &list.FindGroup(nType)->at(steps.m_nLaunchedCount - 1);
  } else if (nStep >= 2 && nStep - 2 < static_cast<int>(list.m_vecSerial.size())) {
    const NetChkCommand& command = list.m_vecSerial[nStep - 2];
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
        command.m_strContent.c_str());
    steps.m_nLaunchedCount = 1;
    if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
    pLast = &command;
  } else {
    m_Run.FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  ShowStarted(nStep, m_Run.StepCount(), *pLast);
}

bool CNetChk_StepLauncher::CreateBatchProcess(int nSlot, const std::string& strContent, int nType) {
  if (nSlot < 0 || nSlot >= kSlotCount) {
    m_Run.FatalError("创建子进程时错误，索引码：%d", nSlot);
    return false;
  }
  CNetChk_CommandSlot& slot = m_Run.Slot(nSlot);
  // The pipe is opened before the batch file is written and launched.
  slot.OpenPipe();
  const std::string strBatch = CNetChk_WorkFiles::BatchFileName(nSlot);
  std::string strText;
  // The old target file is deleted so a redirecting command's output is not mixed with a previous
  // run's.
  if (nType == kCommandRedirect) {
    // Echoed lines, as a redirecting command's batch file was written.
    CNetChk_WorkFiles::Delete(m_Run.m_List.m_strTargetFile);
    strText = strContent + "\r\nexit\r\n";
  } else {
    // The "@" keeps cmd from echoing each line into the pipe output.
    strText = "@" + strContent + "\r\n@exit\r\n";
  }
  // Each slot has its own batch file, so two group commands never overwrite each other's.
  if (!CNetChk_WorkFiles::WriteBatchFile(nSlot, strText)) {
    m_Run.FatalError("创建临时批处理文件出错！！");
    return false;
  }
  if (!slot.Launch(strBatch)) {
    m_Run.FatalError("创建子进程失败! 错误码 %d", platform::GetLastError());
    return false;
  }
  return true;
}
