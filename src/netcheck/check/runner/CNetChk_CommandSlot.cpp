#include "netcheck/check/runner/CNetChk_CommandSlot.h"

#include <cstdio>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/debug.h"
#include "platform/file_system.h"

CNetChk_CommandSlot::~CNetChk_CommandSlot() {
  // A child still running when the engine goes away would outlive the tool;
  // it is ended quietly here (the log may already be gone at exit). The pipe
  // ends close themselves once the worker has stopped.
  m_PipeOutput.Stop();
  if (HasChild()) m_Process.Terminate();
}

void CNetChk_CommandSlot::OpenPipe() {
  const char* szFunction = "CNetChk_CommandMgr::InitPipe";
  ClosePipe();
  if (!platform::CreatePipe(m_PipeRead, m_PipeWrite)) {
    Log(WL_ERROR, M_Logic, "%s 创建管道失败 索引：%d 错误码 %d", szFunction, m_nIndex,
        platform::GetLastError());
    return;
  }
  if (!m_PipeOutput.Start(m_PipeRead))
    Log(WL_ERROR, M_Logic, "%s 无法读取管道 索引：%d 错误码 %d", szFunction, m_nIndex,
        platform::GetLastError());
}

void CNetChk_CommandSlot::ClosePipe() {
  m_PipeOutput.Stop();
  m_PipeRead.Reset();
  m_PipeWrite.Reset();
  ReleaseProcess();
}

bool CNetChk_CommandSlot::Launch(const std::string& strBatchFile) {
  return platform::CreateBatchProcess(strBatchFile.c_str(), m_PipeWrite, m_Process);
}

bool CNetChk_CommandSlot::HasEnded() const {
  return m_Process.Wait(0) == platform::WaitResult::kObject0;
}

void CNetChk_CommandSlot::ReleaseProcess() {
  if (!HasChild()) return;
  // Also for a child that has ended: this ends whatever it left running.
  m_Process.Terminate();
  m_Process.Close();
}

void CNetChk_CommandSlot::EndRunningChild() {
  if (!HasChild()) return;
  uint32_t uWait = m_Process.Wait(0);
  if (uWait == platform::WaitResult::kObject0) return;
  m_Process.Terminate();
  char szDebug[64];
  std::snprintf(szDebug, sizeof szDebug, "the last err is %d\n", platform::GetLastError());
  platform::DebugOutput(szDebug);
  m_Process.Close();
  Log(WL_WARNING, M_Logic, "子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:%d,结果:%d",
      m_nIndex, static_cast<int>(uWait));
}

bool CNetChk_CommandSlot::EndChildKeepingHandle() {
  if (!HasChild() || HasEnded()) return false;
  return m_Process.Terminate();
}

bool CNetChk_CommandSlot::TakeOutput(size_t uMaxBytes, std::string& strOut) {
  return m_PipeOutput.Take(uMaxBytes, strOut);
}
