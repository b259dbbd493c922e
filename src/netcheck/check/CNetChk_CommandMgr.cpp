// The command runner of the check engine: batch files, child processes and
// pipes per slot, the step arithmetic of old and new (parallel) mode, and the
// end of a run.
#include "netcheck/check/CNetChk_CommandMgr.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/app/CNetChk_Global.h"
#include "netcheck/check/CNetChk_LogCheckView.h"
#include "platform/debug.h"
#include "platform/file_system.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

const int kGroupA = 4;
const int kGroupB = 5;
const char* const kToolCaption = "KORU网络检测器";

std::string BatchFileName(int nSlot) {
  char szName[64];
  std::snprintf(szName, sizeof szName, "KORUNchk%d.bat", nSlot);
  return szName;
}

// The Windows tool sets the runtime locale to chinese-simplified for the
// whole process. Here the GBK locale is taken when the system has one, and
// numbers stay in the "C" form whatever happens, so no figure is read or
// written with another decimal separator.
void SetChineseLocale() {
  if (!std::setlocale(LC_ALL, "zh_CN.GBK")) std::setlocale(LC_ALL, "zh_CN.gbk");
  std::setlocale(LC_NUMERIC, "C");
}

INetChkCheckView& LogCheckView() {
  static CNetChk_LogCheckView s_View;
  return s_View;
}

}  // namespace

CNetChk_CommandMgr::CNetChk_CommandMgr() { SetChineseLocale(); }

CNetChk_CommandMgr::~CNetChk_CommandMgr() {
  // A child still running when the engine goes away would outlive the tool;
  // it is ended quietly here (the log may already be gone at exit).
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) {
    m_PipeOutput[nSlot].Stop();
    platform::ClosePipeEnd(m_hPipeRead[nSlot]);
    platform::ClosePipeEnd(m_hPipeWrite[nSlot]);
    if (m_ProcessInfo[nSlot].hProcess >= 0) {
      platform::TerminateProcess(m_ProcessInfo[nSlot], 0);
      platform::CloseProcessHandle(m_ProcessInfo[nSlot]);
    }
  }
}

// ---- starting steps ---------------------------------------------------------

void CNetChk_CommandMgr::Start(int nStep, bool bNewMode) {
  m_byNewMode = bNewMode ? 1 : 0;
  if (bNewMode)
    RunStep(nStep);
  else
    StartCommand(nStep);
}

int CNetChk_CommandMgr::GetStepCount() const {
  // A parallel run always has two group steps (group A again at step 1 when
  // there is no group B), so every serial command is reached.
  int nSerial = static_cast<int>(m_vecSerial.size());
  return m_byNewMode ? nSerial + 2 : nSerial;
}

void CNetChk_CommandMgr::ClearResultFields() {
  const std::string& strChecking = Text("Ntc_NQ_Checking");
  View().SetContents(strChecking, strChecking, strChecking, "", "", "");
}

void CNetChk_CommandMgr::StartCommand(int nStep) {
  m_nCurrentStep = nStep;
  if (nStep < 0 || nStep >= static_cast<int>(m_vecSerial.size())) {
    FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  const NetChkCommand& command = m_vecSerial[nStep];
  Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
      command.m_strContent.c_str());
  if (nStep == 0) {
    DeleteWorkFile(m_strTargetFile);
    View().EnableUpload(false);
    ClearResultFields();
    g_DetailInfo.m_strCheckContent.clear();
  }
  m_nLaunchedCount = 1;
  if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
  View().SetProgress(nStep, static_cast<int>(m_vecSerial.size()), 1);
  View().SetCheckingInfo(command.m_strDescription);
  g_NetChkGlobal.SetActivityState(CNetChk_Global::kChecking);
}

const std::vector<NetChkCommand>* CNetChk_CommandMgr::FindGroup(int nType) const {
  auto it = m_mapParallel.find(nType);
  if (it == m_mapParallel.end() || it->second.empty()) return nullptr;
  return &it->second;
}

bool CNetChk_CommandMgr::StartGroup(int nStep, int nType) {
  const std::vector<NetChkCommand>& vecGroup = *FindGroup(nType);
  m_nRunningGroup = nType;
  m_nLaunchedCount = 0;
  // Only two slots exist; commands beyond them would keep the group from ever
  // completing, so they are left out and named.
  for (size_t i = kSlotCount; i < vecGroup.size(); ++i)
    Log(WL_WARNING, M_Logic, "并行命令组(类型%d)最多同时执行两条命令，略去第 %d 条：%s", nType,
        static_cast<int>(i), vecGroup[i].m_strContent.c_str());
  for (int i = 0; i < kSlotCount && i < static_cast<int>(vecGroup.size()); ++i) {
    ++m_nLaunchedCount;
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，并行命令，命令内容是%s", nStep,
        vecGroup[i].m_strContent.c_str());
    if (!CreateBatchProcess(i, vecGroup[i].m_strContent, nType)) return false;
  }
  return true;
}

void CNetChk_CommandMgr::RunStep(int nStep) {
  m_nFinishedCount = 0;
  m_nCurrentStep = nStep;
  const NetChkCommand* pLast = nullptr;
  if (nStep == 0) {
    DeleteWorkFile(m_strTargetFile);
    View().EnableUpload(false);
    ClearResultFields();
    g_DetailInfo.m_strCheckContent.clear();
    if (!FindGroup(kGroupA)) {
      FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d", 0);
      return;
    }
    m_nChosenSlot = -1;
    if (!StartGroup(0, kGroupA)) return;
    pLast = &FindGroup(kGroupA)->at(m_nLaunchedCount - 1);
  } else if (nStep == 1) {
    int nType = m_byGroupB ? kGroupB : kGroupA;
    if (nType == kGroupB && !FindGroup(kGroupB) && FindGroup(kGroupA)) {
      Log(WL_WARNING, M_Logic, "没有B组并行命令(类型%d)，第 1 条再次执行A组并行命令", kGroupB);
      nType = kGroupA;
    }
    if (!FindGroup(nType)) {
      FatalError("查找命令时发生错误，没有找到相应命令，当前命令：%d，命令类型：%d", 1, nType);
      return;
    }
    if (!StartGroup(1, nType)) return;
    pLast = &FindGroup(nType)->at(m_nLaunchedCount - 1);
  } else if (nStep >= 2 && nStep - 2 < static_cast<int>(m_vecSerial.size())) {
    const NetChkCommand& command = m_vecSerial[nStep - 2];
    Log(WL_WARNING, M_Logic, "开始执行批处理命令，目前是第 %d 条，命令内容是%s", nStep,
        command.m_strContent.c_str());
    m_nLaunchedCount = 1;
    if (!CreateBatchProcess(0, command.m_strContent, command.m_nType)) return;
    pLast = &command;
  } else {
    FatalError("执行串行命令时错误，索引码：%d", nStep);
    return;
  }
  View().SetProgress(nStep, GetStepCount(), 1);
  View().SetCheckingInfo(pLast->m_strDescription);
  g_NetChkGlobal.SetActivityState(CNetChk_Global::kChecking);
}

// ---- batch files, pipes and processes ----------------------------------------

bool CNetChk_CommandMgr::CreateBatchProcess(int nSlot, const std::string& strContent, int nType) {
  if (nSlot < 0 || nSlot >= kSlotCount) {
    FatalError("创建子进程时错误，索引码：%d", nSlot);
    return false;
  }
  InitPipe(nSlot);
  const std::string strBatch = BatchFileName(nSlot);
  FILE* pFile = platform::OpenFile(strBatch.c_str(), "wb");
  if (!pFile) {
    FatalError("创建临时批处理文件出错！！");
    return false;
  }
  std::string strText;
  if (nType == 2) {
    // Echoed lines, as a redirecting command's batch file was written.
    DeleteWorkFile(m_strTargetFile);
    strText = strContent + "\r\nexit\r\n";
  } else {
    strText = "@" + strContent + "\r\n@exit\r\n";
  }
  bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
  if (std::fclose(pFile) != 0) bWritten = false;
  if (!bWritten) {
    FatalError("创建临时批处理文件出错！！");
    return false;
  }
  if (!platform::CreateBatchProcess(strBatch.c_str(), m_hPipeWrite[nSlot], m_ProcessInfo[nSlot])) {
    FatalError("创建子进程失败! 错误码 %d", platform::GetLastError());
    return false;
  }
  return true;
}

void CNetChk_CommandMgr::InitPipe(int nSlot) {
  const char* szFunction = "CNetChk_CommandMgr::InitPipe";
  if (nSlot < 0 || nSlot >= kSlotCount) {
    Log(WL_ERROR, M_Logic, "[tavren] %s 初始化管道错误 索引：%d", szFunction, nSlot);
    return;
  }
  ClosePipe(nSlot);
  if (!platform::CreatePipe(m_hPipeRead[nSlot], m_hPipeWrite[nSlot])) {
    Log(WL_ERROR, M_Logic, "%s 创建管道失败 索引：%d 错误码 %d", szFunction, nSlot,
        platform::GetLastError());
    return;
  }
  if (!m_PipeOutput[nSlot].Start(m_hPipeRead[nSlot]))
    Log(WL_ERROR, M_Logic, "%s 无法读取管道 索引：%d 错误码 %d", szFunction, nSlot,
        platform::GetLastError());
}

void CNetChk_CommandMgr::ClosePipe(int nSlot) {
  if (nSlot < 0 || nSlot >= kSlotCount) {
    Log(WL_ERROR, M_Logic, "[tavren] %s 关闭管道错误 索引：%d", "CNetChk_CommandMgr::ClosePipe",
        nSlot);
    return;
  }
  m_PipeOutput[nSlot].Stop();
  platform::ClosePipeEnd(m_hPipeRead[nSlot]);
  platform::ClosePipeEnd(m_hPipeWrite[nSlot]);
  ReleaseProcess(nSlot);
}

void CNetChk_CommandMgr::ReleaseProcess(int nSlot) {
  if (m_ProcessInfo[nSlot].hProcess < 0) return;
  // Also for a child that has ended: this ends whatever it left running.
  platform::TerminateProcess(m_ProcessInfo[nSlot], 0);
  platform::CloseProcessHandle(m_ProcessInfo[nSlot]);
}

bool CNetChk_CommandMgr::IsRelativeInside(const std::string& strName) {
  // Walks the GBK bytes so that a trail byte 0x5C is never taken for '\'.
  if (strName.empty() || strName[0] == '/' || strName[0] == '\\') return false;
  size_t uStart = 0;
  for (size_t i = 0; i <= strName.size(); ++i) {
    unsigned char c = i < strName.size() ? static_cast<unsigned char>(strName[i]) : 0;
    if (c >= 0x81 && c <= 0xFE && i + 1 < strName.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || i == strName.size()) {
      if (strName.compare(uStart, i - uStart, "..") == 0) return false;
      uStart = i + 1;
    }
  }
  return true;
}

void CNetChk_CommandMgr::DeleteWorkFile(const std::string& strName) {
  if (strName.empty()) return;
  if (!IsRelativeInside(strName)) {
    Log(WL_ERROR, M_Logic, "%s 文件名%s不在当前目录内，不删除", "CNetChk_CommandMgr::DeleteWorkFile",
        strName.c_str());
    return;
  }
  std::string strPath = platform::GetCurrentDirectory() + "\\" + strName;
  if (!platform::FileExists(strPath.c_str())) return;
  Log(WL_WARNING, M_Logic, "删除文件%s", strPath.c_str());
  if (!platform::RemoveFile(strPath.c_str()))
    Log(WL_ERROR, M_Logic, "删除文件失败！！ 错误码 %d", platform::GetLastError());
}

// ---- the frame tick -------------------------------------------------------------

void CNetChk_CommandMgr::Tick() {
  int nRunning = (m_byNewMode && m_nCurrentStep <= 1) ? m_nLaunchedCount : 1;
  nRunning = std::min(nRunning, static_cast<int>(kSlotCount));
  for (int nSlot = 0; nSlot < nRunning; ++nSlot) {
    if (platform::WaitForProcess(m_ProcessInfo[nSlot], 0) == platform::WAIT_OBJECT_0) {
      HandleEndedSlot(nSlot);
      return;
    }
  }
}

void CNetChk_CommandMgr::HandleEndedSlot(int nSlot) {
  const int nStep = m_nCurrentStep;
  const int nSerial = static_cast<int>(m_vecSerial.size());
  bool bGroupDone = true;
  bool bGroupBCompleted = false;
  NetChkCommand command;
  if (m_byNewMode && nStep <= 1) {
    int nType = nStep == 0 ? kGroupA : m_nRunningGroup;
    const std::vector<NetChkCommand>* pGroup = FindGroup(nType);
    if (!pGroup) {
      FatalError("解析检测结果查找命令时发生错误，没有找到相应命令，当前命令类型：%d", nType);
      return;
    }
    int nSize = static_cast<int>(pGroup->size());
    if (nSlot >= nSize) {
      FatalError("解析检测结果发生错误，索引值超出vector大小，行：%d，索引码：%d，vector大小：%d",
                 nStep == 0 ? 204 : 240, nSlot, nSize);
      return;
    }
    command = (*pGroup)[nSlot];
    ++m_nFinishedCount;
    bGroupDone = m_nFinishedCount >= std::min(nSize, static_cast<int>(kSlotCount));
  } else {
    int nIndex = m_byNewMode ? nStep - 2 : nStep;
    if (nIndex < 0 || nIndex >= nSerial) {
      FatalError("解析检测结果错误，索引值超出vector大小，索引码：%d，vector大小：%d", nIndex,
                 nSerial);
      return;
    }
    command = m_vecSerial[nIndex];
    // Old mode consults only the type.
    if (!m_byNewMode) command.m_strContent.clear();
  }

  switch (command.m_nType) {
    case 0:
      ParsePingOutput(nStep, 0);
      break;
    case 1:
      ReadPipeOutput(nStep, nSlot);
      break;
    case 2:
    case 3:
      ReadTargetFile(nStep);
      break;
    case kGroupA:
      if (command.m_strContent.find("ping") == std::string::npos) {
        ReadPipeOutput(nStep, nSlot);
      } else if (!ParsePingOutput(nStep, nSlot)) {
        StopAll();
      } else {
        m_byGroupB = 0;
        int nGrade = JudgeSlot(false, nSlot, m_nDiagnosisCode);
        if (nGrade > 1 && nStep == 0)
          m_byGroupB = 1;
        else if (nStep == 1)
          m_nDiagnosisCode = nGrade <= 1 ? 0 : 1;
        m_nChosenDelay = m_nDelay[nSlot];
        m_nChosenLoss = m_nLoss[nSlot];
        m_nChosenSlot = nSlot;
      }
      break;
    case kGroupB:
      if (m_nChosenSlot != -1) {
        m_nChosenDelay = m_nDelay[m_nChosenSlot];
        m_nChosenLoss = m_nLoss[m_nChosenSlot];
        m_nChosenSlot = -1;
      }
      if (!ParsePingOutput(nStep, nSlot)) {
        StopAll();
      } else if (bGroupDone) {
        bGroupBCompleted = true;
        m_byGroupB = 0;
      }
      break;
    default:
      break;
  }

  ReleaseProcess(nSlot);
  if (!bGroupDone) return;

  if (bGroupBCompleted) {
    m_nDiagnosisCode = 2;
    for (int k = 0; k < std::min(m_nLaunchedCount, static_cast<int>(kSlotCount)); ++k) {
      if (JudgeSlot(false, k, m_nDiagnosisCode) >= 2) {
        m_nDiagnosisCode = 3;
        break;
      }
    }
  }
  m_nFinishedCount = 0;
  if (nStep == GetStepCount() - 1)
    Finish();
  else
    Start(nStep + 1, m_byNewMode != 0);
}

// ---- end of a run ------------------------------------------------------------------

void CNetChk_CommandMgr::Finish() {
  g_DetailInfo.m_strCheckContent += "\n显卡型号:";
  g_DetailInfo.m_strCheckContent += GetGraphicsCardModel();
  g_NetChkGlobal.SetActivityState(CNetChk_Global::kIdle);
  if (m_byNewMode) {
    m_nDelay[0] = m_nChosenDelay;
    m_nLoss[0] = m_nChosenLoss;
  }
  int nGrade = JudgeSlot(true, 0, m_nDiagnosisCode);
  int nCode = m_byNewMode ? m_nDiagnosisCode : (nGrade == 0 ? 0 : nGrade == 1 ? 2 : 3);
  View().ShowAdvice(nCode);
  View().SetProgress(m_nCurrentStep, m_nCurrentStep, 2);
  View().SetCheckingInfo(Text("Ntc_Chk_Finish_PrgsInfo"));
  View().EnableUpload(true);
  StopAll();
  SaveResultFile();
  platform::FlashWindow(g_NetChkGlobal.GetMainWindow(), 10);
  Log(WL_MUST, M_Logic, "批处理全部执行完成！！");
}

void CNetChk_CommandMgr::StopAll() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) {
    // A slot whose child was already handled has nothing to end, but its
    // batch file and pipe still go: they exist only while a run is under way.
    if (m_ProcessInfo[nSlot].hProcess >= 0) EndRunningChild(nSlot);
    DeleteWorkFile(BatchFileName(nSlot));
    ClosePipe(nSlot);
  }
  m_nLaunchedCount = 0;
  m_nFinishedCount = 0;
  m_byGroupB = 0;
  m_nChosenDelay = -1;
  m_nChosenLoss = 100;
  m_nChosenSlot = -1;
  m_nSpare = 0;
  m_nDiagnosisCode = 0;
  g_NetChkGlobal.SetActivityState(CNetChk_Global::kIdle);
}

void CNetChk_CommandMgr::EndRunningChild(int nSlot) {
  platform::ProcessInformation& info = m_ProcessInfo[nSlot];
  uint32_t uWait = platform::WaitForProcess(info, 0);
  if (uWait == platform::WAIT_OBJECT_0) return;
  platform::TerminateProcess(info, 0);
  char szDebug[64];
  std::snprintf(szDebug, sizeof szDebug, "the last err is %d\n", platform::GetLastError());
  platform::OutputDebugString(szDebug);
  platform::CloseProcessHandle(info);
  Log(WL_WARNING, M_Logic, "子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:%d,结果:%d",
      nSlot, static_cast<int>(uWait));
}

void CNetChk_CommandMgr::Shutdown() {
  m_vecSerial.clear();
  m_mapParallel.clear();
  ClosePipe(0);
  ClosePipe(1);
  DeleteWorkFile(m_strTargetFile);
}

// ---- failures, view and configuration checks -------------------------------------

void CNetChk_CommandMgr::FatalError(const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  Log(WL_ERROR, M_Logic, "%s", strText.c_str());
  platform::MessageBox(nullptr, "出现致命错误，请将联系客服！", kToolCaption,
                       platform::MB_OK | platform::MB_ICONERROR);
  platform::SendMessage(g_NetChkGlobal.GetMainWindow(), platform::WM_DESTROY, 0, 0);
  g_NetChkGlobal.SetActivityState(CNetChk_Global::kIdle);
}

INetChkCheckView& CNetChk_CommandMgr::View() { return m_pView ? *m_pView : LogCheckView(); }

bool CNetChk_CommandMgr::IsRunnableConfiguration(
    const std::map<int, std::vector<NetChkCommand>>& mapGroups, std::string& strWhy) {
  auto has = [&mapGroups](int nType) {
    auto it = mapGroups.find(nType);
    return it != mapGroups.end() && !it->second.empty();
  };
  if (has(kGroupB) && !has(kGroupA)) {
    strWhy = "有B组并行命令(类型5)却没有A组并行命令(类型4)，无法决定是否执行B组";
    return false;
  }
  strWhy.clear();
  return true;
}

void CNetChk_CommandMgr::SetCommandsForTest(
    const std::vector<NetChkCommand>& vecSerial,
    const std::map<int, std::vector<NetChkCommand>>& mapGroups, const std::string& strTargetFile) {
  m_vecSerial = vecSerial;
  m_mapParallel = mapGroups;
  m_strTargetFile = strTargetFile;
}
