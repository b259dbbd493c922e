// Collects what an ended child of the current step leaves: finds the command
// it ran, reads its output by the command's type (ping figures, pipe output,
// target file) and keeps the figures the step arithmetic decides with.
#pragma once

#include <string>

#include "netcheck/check/judge/CNetChk_OutputReader.h"
#include "netcheck/check/runner/CNetChk_RunState.h"
#include "netcheck/check/judge/CNetChk_VerdictReport.h"

class CNetChk_StepCollector {
 public:
  CNetChk_StepCollector(CNetChk_RunState& run, const CNetChk_VerdictReport& verdict)
      : m_Run(run), m_Verdict(verdict), m_Reader(run.m_Context) {}

  // The command whose child ended in nSlot, and whether its step's children
  // have all ended now; false after a fatal error.
  bool FindEndedCommand(int nSlot, NetChkCommand& command, bool& bGroupDone);
  // Reads the ended command's output. Returns true when a ping's output could
  // not be read and the run must stop; bGroupBCompleted tells that the last
  // ping of group B was read.
  bool ReadOutput(const NetChkCommand& command, int nStep, int nSlot, bool bGroupDone,
                  bool& bGroupBCompleted);

  bool ParsePingOutput(int nStep, int nSlot);
  bool ReadPipeOutput(int nStep, int nSlot);
  bool ReadTargetFile(int nStep);

 private:
  CNetChk_OutputReader::Display ReadDisplay(int nStep);

  CNetChk_RunState& m_Run;
  const CNetChk_VerdictReport& m_Verdict;
  CNetChk_OutputReader m_Reader;
};
