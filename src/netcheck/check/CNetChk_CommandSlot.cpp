/*
 * A slot owns one pipe and at most one child process. OpenPipe creates the pipe and starts
 * m_PipeOutput reading its read end. Launch runs a batch file that writes into the write end.
 * HasEnded polls the child without waiting, and TakeOutput hands over what has been read so far.
 * ClosePipe stops the reader, closes both ends and releases the child, so a slot needs OpenPipe
 * again before its next Launch.
 */
#include "netcheck/check/CNetChk_CommandSlot.h"

#include <cstdio>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/debug.h"
#include "platform/file_system.h"

CNetChk_CommandSlot::~CNetChk_CommandSlot() {
  // A child still running when the engine goes away would outlive the tool;
  // it is ended quietly here (the log may already be gone at exit).
  m_PipeOutput.Stop();
  // The reader is stopped above before the pipe ends it reads from are closed.
  platform::ClosePipeEnd(m_hPipeRead);
  platform::ClosePipeEnd(m_hPipeWrite);
  if (HasChild()) {
    platform::TerminateProcess(m_ProcessInfo, 0);
    platform::CloseProcessHandle(m_ProcessInfo);
  }
}

void CNetChk_CommandSlot::OpenPipe() {
  const char* szFunction = "CNetChk_CommandMgr::InitPipe";
  // Calling this on a used slot first drops its old pipe and child, so repeated calls hold no
  // stale handles.
  ClosePipe();
  // On failure the slot keeps no pipe and the reader is not started; the caller only sees a log
  // line, since nothing is returned.
  if (!platform::CreatePipe(m_hPipeRead, m_hPipeWrite)) {
    Log(WL_ERROR, M_Logic, "%s 创建管道失败 索引：%d 错误码 %d", szFunction, m_nIndex,
        platform::GetLastError());
    return;
  }
  // If the reader cannot start, the pipe stays open and only the log records it.
  if (!m_PipeOutput.Start(m_hPipeRead))
    Log(WL_ERROR, M_Logic, "%s 无法读取管道 索引：%d 错误码 %d", szFunction, m_nIndex,
        platform::GetLastError());
}

void CNetChk_CommandSlot::ClosePipe() {
  m_PipeOutput.Stop();
  platform::ClosePipeEnd(m_hPipeRead);
  platform::ClosePipeEnd(m_hPipeWrite);
  ReleaseProcess();
}

bool CNetChk_CommandSlot::Launch(const std::string& strBatchFile) {
  // The child's output goes into the write end this slot holds; false when the process could not
  // be created.
  return platform::CreateBatchProcess(strBatchFile.c_str(), m_hPipeWrite, m_ProcessInfo);
}

bool CNetChk_CommandSlot::HasEnded() const {
  // A zero timeout makes this a poll; any other wait result, a failed wait included, counts as not
  // ended.
  return platform::WaitForProcess(m_ProcessInfo, 0) == platform::WAIT_OBJECT_0;
}

void CNetChk_CommandSlot::ReleaseProcess() {
  if (!HasChild()) return;
  // Also for a child that has ended: this ends whatever it left running.
  platform::TerminateProcess(m_ProcessInfo, 0);
  platform::CloseProcessHandle(m_ProcessInfo);
}

void CNetChk_CommandSlot::EndRunningChild() {
  if (!HasChild()) return;
  // A child that has already ended is left here with its handle still held, for ReleaseProcess to
  // close later.
  uint32_t uWait = platform::WaitForProcess(m_ProcessInfo, 0);
  if (uWait == platform::WAIT_OBJECT_0) return;
  // Only a child still running reaches this point; it is ended with exit code 0.
  platform::TerminateProcess(m_ProcessInfo, 0);
  char szDebug[64];
  std::snprintf(szDebug, sizeof szDebug, "the last err is %d\n", platform::GetLastError());
  platform::OutputDebugString(szDebug);
  platform::CloseProcessHandle(m_ProcessInfo);
  Log(WL_WARNING, M_Logic, "子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:%d,结果:%d",
      m_nIndex, static_cast<int>(uWait));
}

bool CNetChk_CommandSlot::TakeOutput(size_t uMaxBytes, std::string& strOut) {
  // Moves at most uMaxBytes of the output collected so far into strOut.
  return m_PipeOutput.Take(uMaxBytes, strOut);
}
