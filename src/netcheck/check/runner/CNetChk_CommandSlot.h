// One execution slot of the runner: the child process of a batch file, the
// pipe its output goes into with the worker draining it, and the figures the
// ping reader took from it. The slot closes its own ends; a child still
// running when the slot goes away is ended quietly.
#pragma once

#include <string>

#include "netcheck/check/judge/CNetChk_Judge.h"
#include "platform/process.h"

class CNetChk_CommandSlot {
 public:
  explicit CNetChk_CommandSlot(int nIndex) : m_nIndex(nIndex) {}
  ~CNetChk_CommandSlot();
  CNetChk_CommandSlot(const CNetChk_CommandSlot&) = delete;
  CNetChk_CommandSlot& operator=(const CNetChk_CommandSlot&) = delete;

  // A fresh pipe with its draining worker; failures are logged and leave the
  // slot without a pipe (the child then starts without an output).
  void OpenPipe();
  // Stops the worker, closes both pipe ends and releases the child.
  void ClosePipe();

  // Starts the batch file on the slot's pipe. False with
  // platform::GetLastError() set.
  bool Launch(const std::string& strBatchFile);

  bool HasChild() const { return m_Process.IsValid(); }
  bool HasEnded() const;
  // Ends whatever the child left running and closes its handle.
  void ReleaseProcess();
  // The stop button's part: ends a child that still runs (logged); nothing
  // for one that has ended.
  void EndRunningChild();
  // Ends a child that still runs but keeps its handle, so the child counts
  // as ended and its output so far is read as for any ended child. False when
  // there was nothing running.
  bool EndChildKeepingHandle();

  // The child's output (GBK) cut to uMaxBytes. False with
  // platform::GetLastError() set when nothing was being drained.
  bool TakeOutput(size_t uMaxBytes, std::string& strOut);

  NetChkMeasurement m_Measurement;

 private:
  int m_nIndex;
  // Declared so that the worker stops before the ends it reads are closed.
  platform::PipeEnd m_PipeRead;
  platform::PipeEnd m_PipeWrite;
  platform::PipeCollector m_PipeOutput;
  platform::Process m_Process;
};
