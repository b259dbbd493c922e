/*
 * Drives a run of the command list one step at a time. Each step writes up to kSlotCount batch
 * files and launches them in slots. Tick polls the slots, and a slot that ended goes through
 * HandleEndedSlot, which reads its output by command type and then starts the next step or calls
 * Finish. In new mode step 0 runs group kCommandGroupA, step 1 runs the group GroupOfSecondStep
 * picks, and later steps run serial command step-2; old mode runs serial command n at step n. Step
 * progress lives in m_Steps, output reading is delegated to m_Reader and judging to m_Verdict.
 */
#include "netcheck/check/CNetChk_CommandRunner.h"

#include <algorithm>
#include <cstdio>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/CNetChk_LogCheckView.h"
#include "netcheck/check/CNetChk_ResultFile.h"
#include "netcheck/common/CNetChk_ErrorBox.h"
#include "platform/file_system.h"
#include "platform/clock.h"
#include "platform/graphics_adapter.h"
#include "platform/process_reaper.h"
#include "platform/window.h"

namespace {

// Fallback view used whenever no m_pView is set; one static instance is shared by every runner.
INetChkCheckView& LogCheckView() {
  static CNetChk_LogCheckView s_View;
  return s_View;
}

}  // namespace

CNetChk_CommandRunner::CNetChk_CommandRunner(const CNetChk_CommandList& list,
                                             const NetChkEngineContext& context)
    : m_List(list), m_Context(context), m_Reader(context), m_Verdict(context) {
  // Every index gets its slot object here, so m_pSlots holds an object for every index from
  // construction on.
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot)
    m_pSlots[nSlot] = std::make_unique<CNetChk_CommandSlot>(nSlot);
}

INetChkCheckView& CNetChk_CommandRunner::View() { return m_pView ? *m_pView : LogCheckView(); }

const std::string& CNetChk_CommandRunner::Text(const char* szKey) const {
  return m_Context.m_Resources.GetMessage(szKey);
}

int CNetChk_CommandRunner::GetStepCount() const {
  return m_Steps.StepCount(static_cast<int>(m_List.m_vecSerial.size()));
}

// ---- starting steps ---------------------------------------------------------

void CNetChk_CommandRunner::Start(int nStep, bool bNewMode) {
  // HandleEndedSlot passes this stored mode back when it starts the next step.
  m_Steps.m_bNewMode = bNewMode;
  if (bNewMode)
    RunStep(nStep);
  else
    StartCommand(nStep);
}

// Step 0 of either mode: no target file, no result yet, an empty report.
void CNetChk_CommandRunner::BeginRun() {
  // The target file is deleted so nothing from an earlier run is read as output.
  CNetChk_WorkFiles::Delete(m_List.m_strTargetFile);
  View().EnableUpload(false);
  const std::string& strChecking = Text("Ntc_NQ_Checking");
  View().SetContents(strChecking, strChecking, strChecking, "", "", "");
  m_Context.m_Report.Clear();
}

void CNetChk_CommandRunner::ShowStarted(int nStep, int nTotal, const NetChkCommand& last) {
  View().SetProgress(nStep, nTotal, kProgressRunning);
  View().SetCheckingInfo(last.m_strDescription);
  m_Context.m_Activity.SetActivityState(INetChkActivity::kChecking);
  // Restarting the clock and clearing m_bStepEnded give each step its own time limit in
  // EndStepPastItsLimit.
  m_Steps.m_uStepStartMs = platform::GetTickCount();
  m_Steps.m_bStepEnded = false;
}

void CNetChk_CommandRunner::StartCommand(int nStep) {
  m_Steps.m_nCurrentStep = nStep;
  const int nSerial = static_cast<int>(m_List.m_vecSerial.size());
  if (nStep < 0 || nStep >= nSerial) {
    FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  const NetChkCommand& command = m_List.m_vecSerial[nStep];
  Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
      command.m_strContent.c_str());
  if (nStep == 0) BeginRun();
  m_Steps.m_nLaunchedCount = 1;
  // On a failed launch FatalError has already run, and no progress is shown.
  if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
  ShowStarted(nStep, nSerial, command);
}

bool CNetChk_CommandRunner::StartGroup(int nStep, int nType) {
  // Dereferenced without a check; RunStep looks the group up before each call.
  const std::vector<NetChkCommand>& vecGroup = *m_List.FindGroup(nType);
  m_Steps.m_nRunningGroup = nType;
  m_Steps.m_nLaunchedCount = 0;
  // Only two slots exist; commands beyond them would keep the group from ever
  // completing, so they are left out and named.
  for (size_t i = kSlotCount; i < vecGroup.size(); ++i)
    Log(WL_WARNING, M_Logic, "并行命令组(类型%d)最多同时执行两条命令，略去第 %d 条：%s", nType,
        static_cast<int>(i), vecGroup[i].m_strContent.c_str());
  for (int i = 0; i < kSlotCount && i < static_cast<int>(vecGroup.size()); ++i) {
    // The count rises before each launch. A group of three launches slots 0 and 1, logs the third
    // as left out, and ends with m_nLaunchedCount at 2.
    ++m_Steps.m_nLaunchedCount;
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，并行命令，命令内容是%s", nStep,
        vecGroup[i].m_strContent.c_str());
    if (!CreateBatchProcess(i, vecGroup[i].m_strContent, nType)) return false;
  }
  return true;
}

void CNetChk_CommandRunner::RunStep(int nStep) {
  m_Steps.m_nFinishedCount = 0;
  m_Steps.m_nCurrentStep = nStep;
  const NetChkCommand* pLast = nullptr;
  if (nStep == 0) {
    BeginRun();
    if (!m_List.FindGroup(kCommandGroupA)) {
      FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d", 0);
      return;
    }
    // Cleared before group A runs; ReadOutput consults it when group B output arrives.
    m_Steps.m_nChosenSlot = -1;
    if (!StartGroup(0, kCommandGroupA)) return;
    // The description shown is that of the last command launched, at index m_nLaunchedCount - 1 of
    // the group.
    pLast = &m_List.FindGroup(kCommandGroupA)->at(m_Steps.m_nLaunchedCount - 1);
  } else if (nStep == 1) {
    const int nType = m_Steps.GroupOfSecondStep(m_List);
    if (!m_List.FindGroup(nType)) {
      FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d，命令类型：%d", 1, nType);
      return;
    }
    if (!StartGroup(1, nType)) return;
    pLast = &m_List.FindGroup(nType)->at(m_Steps.m_nLaunchedCount - 1);
  } else if (nStep >= 2 && nStep - 2 < static_cast<int>(m_List.m_vecSerial.size())) {
    const NetChkCommand& command = m_List.m_vecSerial[nStep - 2];
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
        command.m_strContent.c_str());
    m_Steps.m_nLaunchedCount = 1;
    if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
    pLast = &command;
  } else {
    FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  ShowStarted(nStep, GetStepCount(), *pLast);
}

// ---- batch files and processes -------------------------------------------------

bool CNetChk_CommandRunner::CreateBatchProcess(int nSlot, const std::string& strContent, int nType) {
  if (nSlot < 0 || nSlot >= kSlotCount) {
    FatalError("创建子进程时错误，索引码：%d", nSlot);
    return false;
  }
  // The pipe is opened before the batch file is written and launched.
  Slot(nSlot).OpenPipe();
  const std::string strBatch = CNetChk_WorkFiles::BatchFileName(nSlot);
  std::string strText;
  // A redirecting command first loses any old target file, and its lines are written without "@",
  // so the shell echoes them.
  if (nType == kCommandRedirect) {
    // Echoed lines, as a redirecting command's batch file was written.
    CNetChk_WorkFiles::Delete(m_List.m_strTargetFile);
    strText = strContent + "\r\nexit\r\n";
  } else {
    // Other commands are prefixed with "@": "ping -n 4 host" becomes "@ping -n 4
    // host\r\n@exit\r\n".
    strText = "@" + strContent + "\r\n@exit\r\n";
  }
  if (!CNetChk_WorkFiles::WriteBatchFile(nSlot, strText)) {
    FatalError("创建临时批处理文件出错！！");
    return false;
  }
  if (!Slot(nSlot).Launch(strBatch)) {
    FatalError("创建子进程失败! 错误码 %d", platform::GetLastError());
    return false;
  }
  return true;
}

// ---- the frame tick -------------------------------------------------------------

void CNetChk_CommandRunner::Tick() {
  // At most one ended slot is handled per tick, and the time limit is checked only on a tick where
  // none has ended.
  for (int nSlot = 0; nSlot < m_Steps.WatchedSlots(); ++nSlot) {
    if (Slot(nSlot).HasEnded()) {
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
  // m_bStepEnded lets the limit act only once per step.
  if (m_Steps.m_bStepEnded || platform::GetTickCount() - m_Steps.m_uStepStartMs < m_uStepLimitMs) return;
  m_Steps.m_bStepEnded = true;
  bool bEnded = false;
  for (int nSlot = 0; nSlot < m_Steps.WatchedSlots(); ++nSlot)
    bEnded = Slot(nSlot).EndChildKeepingHandle() || bEnded;
  // If no child was still running, descendants are left alone and nothing is logged.
  if (!bEnded) return;
  platform::EndDescendants();
  Log(WL_WARNING, M_Logic, "第 %d 步的命令执行超过%u秒仍未结束，已终止，读取其已有的输出后继续检测",
      m_Steps.m_nCurrentStep, static_cast<unsigned>(m_uStepLimitMs / 1000));
}

// The command whose child ended in nSlot; false after a fatal error.
bool CNetChk_CommandRunner::FindEndedCommand(int nSlot, NetChkCommand& command, bool& bGroupDone) {
  // For a group step, the slot index is the command's index in the group. bGroupDone becomes true
  // once the finished slots reach the smaller of group size and slot count: after one for a group
  // of one, after two for a group of three. A serial step always reports done.
  const int nStep = m_Steps.m_nCurrentStep;
  bGroupDone = true;
  if (m_Steps.IsGroupStep(nStep)) {
    const int nType = nStep == 0 ? kCommandGroupA : m_Steps.m_nRunningGroup;
    const std::vector<NetChkCommand>* pGroup = m_List.FindGroup(nType);
    if (!pGroup) {
      FatalError("解析检测结果查找命令时发生错误，没有找到相应命令，当前命令类型：%d", nType);
      return false;
    }
    const int nSize = static_cast<int>(pGroup->size());
    if (nSlot >= nSize) {
      FatalError("解析检测结果发生错误，索引值超出vector大小，行：%d，索引码：%d，vector大小：%d",
                 nStep == 0 ? 204 : 240, nSlot, nSize);
      return false;
    }
    command = (*pGroup)[nSlot];
    ++m_Steps.m_nFinishedCount;
    bGroupDone = m_Steps.m_nFinishedCount >= std::min(nSize, kSlotCount);
    return true;
  }
  const int nSerial = static_cast<int>(m_List.m_vecSerial.size());
  const int nIndex = m_Steps.SerialIndex(nStep);
  if (nIndex < 0 || nIndex >= nSerial) {
    FatalError("解析检测结果错误，索引值超出vector大小，索引码：%d，vector大小：%d", nIndex, nSerial);
    return false;
  }
  command = m_List.m_vecSerial[nIndex];
  // Old mode consults only the type.
  if (!m_Steps.m_bNewMode) command.m_strContent.clear();
  return true;
}

void CNetChk_CommandRunner::ReadOutput(const NetChkCommand& command, int nStep, int nSlot,
                                       bool bGroupDone, bool& bGroupBCompleted) {
  // kCommandPing always reads slot 0. In group A, a command containing "ping" is parsed and its
  // judged figures are passed to m_Steps; any other command is read as plain output. In group B,
  // the chosen slot's figures are kept before this slot's output is parsed. A failed ping parse
  // stops the whole run.
  switch (command.m_nType) {
    case kCommandPing:
      ParsePingOutput(nStep, 0);
      break;
    case kCommandPipe:
      ReadPipeOutput(nStep, nSlot);
      break;
    case kCommandRedirect:
    case kCommandTargetFile:
      ReadTargetFile(nStep);
      break;
    case kCommandGroupA:
      if (command.m_strContent.find("ping") == std::string::npos)
        ReadPipeOutput(nStep, nSlot);
      else if (!ParsePingOutput(nStep, nSlot))
        StopAll();
      else
        m_Steps.TakeGroupAPing(nStep, nSlot, m_Verdict.Evaluate(Slot(nSlot).m_Measurement),
                               Slot(nSlot).m_Measurement);
      break;
    case kCommandGroupB:
      if (m_Steps.m_nChosenSlot != -1)
        m_Steps.KeepChosenFigures(Slot(m_Steps.m_nChosenSlot).m_Measurement);
      if (!ParsePingOutput(nStep, nSlot)) {
        StopAll();
      } else if (bGroupDone) {
        bGroupBCompleted = true;
        m_Steps.m_bGroupB = false;
      }
      break;
    default:
      break;
  }
}

void CNetChk_CommandRunner::HandleEndedSlot(int nSlot) {
  const int nStep = m_Steps.m_nCurrentStep;
  NetChkCommand command;
  bool bGroupDone = true;
  if (!FindEndedCommand(nSlot, command, bGroupDone)) return;
  bool bGroupBCompleted = false;
  ReadOutput(command, nStep, nSlot, bGroupDone, bGroupBCompleted);

  // The process is released for every ended slot, even while the rest of its group still runs.
  Slot(nSlot).ReleaseProcess();
  if (!bGroupDone) return;
  if (bGroupBCompleted) {
    // Group B has completed: the result code says whether any of its pings was poor.
    const NetChkMeasurement* measured[kSlotCount] = {&Slot(0).m_Measurement, &Slot(1).m_Measurement};
    m_Steps.m_eDiagnosis =
        m_Verdict.JudgeGroupB(measured, std::min(m_Steps.m_nLaunchedCount, kSlotCount));
  }
  // The finished counter is cleared, and the next step is started unless this was the last one.
  m_Steps.m_nFinishedCount = 0;
  if (nStep == GetStepCount() - 1)
    Finish();
  else
    Start(nStep + 1, m_Steps.m_bNewMode);
}

// ---- the end of a run ------------------------------------------------------------

void CNetChk_CommandRunner::Finish() {
  // The graphics line closes the report before the verdict. In new mode the chosen figures are
  // copied into slot 0 so ShowFinal judges them. ShowFinal runs before StopAll, which calls
  // m_Steps.Reset().
  m_Context.m_Report.Append("\n显卡型号:" + platform::GetGraphicsAdapterDescription());
  m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
  if (m_Steps.m_bNewMode) Slot(0).m_Measurement = m_Steps.m_Chosen;
  m_Verdict.ShowFinal(Slot(0).m_Measurement, m_Steps, View());
  View().SetProgress(m_Steps.m_nCurrentStep, m_Steps.m_nCurrentStep, kProgressFinished);
  View().SetCheckingInfo(Text("Ntc_Chk_Finish_PrgsInfo"));
  View().EnableUpload(true);
  StopAll();
  SaveResultFile();
  platform::FlashWindow(m_hMainWnd, 10);
  Log(WL_MUST, M_Logic, "批处理全部执行完成！！");
}

void CNetChk_CommandRunner::StopAll() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) {
    // A slot whose child was already handled has nothing to end, but its
    // batch file and pipe still go: they exist only while a run is under way.
    Slot(nSlot).EndRunningChild();
    CNetChk_WorkFiles::Delete(CNetChk_WorkFiles::BatchFileName(nSlot));
    Slot(nSlot).ClosePipe();
  }
  // What the commands left behind (a process that started its own session
  // included) goes with them.
  platform::EndDescendants();
  // Anything that still needs step state must read it before StopAll, since the reset happens
  // here.
  m_Steps.Reset();
  m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
}

// Closes the pipes, ends descendants and removes the target file without touching step state or
// the view.
void CNetChk_CommandRunner::Shutdown() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) Slot(nSlot).ClosePipe();
  platform::EndDescendants();
  CNetChk_WorkFiles::Delete(m_List.m_strTargetFile);
}

// After the error box, the main window is sent WM_DESTROY; each caller returns straight after
// calling this.
void CNetChk_CommandRunner::FatalError(const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  Log(WL_ERROR, M_Logic, "%s", strText.c_str());
  NetChk_ShowErrorBox("出现致命错误，请将联系客服！");
  platform::SendMessage(m_hMainWnd, platform::WM_DESTROY, 0, 0);
  m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
}

// ---- output readers ---------------------------------------------------------------

CNetChk_OutputReader::Display CNetChk_CommandRunner::ReadDisplay(int nStep) {
  return CNetChk_OutputReader::Display{View(), nStep, GetStepCount()};
}

// Returns null for an out-of-range slot; the readers receive that null as it is.
CNetChk_CommandSlot* CNetChk_CommandRunner::SlotOrNull(int nSlot) {
  return nSlot >= 0 && nSlot < kSlotCount ? m_pSlots[nSlot].get() : nullptr;
}

bool CNetChk_CommandRunner::ParsePingOutput(int nStep, int nSlot) {
  return m_Reader.ParsePingOutput(SlotOrNull(nSlot), ReadDisplay(nStep));
}

bool CNetChk_CommandRunner::ReadPipeOutput(int nStep, int nSlot) {
  return m_Reader.ReadPipeOutput(SlotOrNull(nSlot), ReadDisplay(nStep));
}

bool CNetChk_CommandRunner::ReadTargetFile(int nStep) {
  return m_Reader.ReadTargetFile(m_List.m_strTargetFile, ReadDisplay(nStep));
}

void CNetChk_CommandRunner::SaveResultFile() {
  CNetChk_ResultFile::Save(m_Context.m_strModuleDir, m_List.m_strTargetFile,
                           m_Context.m_Report.GetText());
}
