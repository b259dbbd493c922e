/*
 * Reads what a finished command produced and adds it to the report. Ping output taken from the
 * slot's pipe is also parsed, and its loss and delay are stored on the slot. Other pipe output is
 * only appended. Target-file output is read and appended, marked when it was cut, and the file is
 * then deleted. Every read failure is logged and shown on the view through ShowReadFailure, which
 * puts the overflow message in the panes and stops the progress.
 */
#include "netcheck/check/judge/CNetChk_OutputReader.h"

#include <cerrno>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/judge/CNetChk_PingStatistics.h"
#include "netcheck/check/runner/CNetChk_TargetFile.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "platform/file_system.h"

namespace {

// What one command contributes to the report at most.
const size_t kPingReadBytes = 8192;
// Plain pipe output is capped at half of what ping output may bring.
const size_t kPipeReadBytes = 4096;

}  // namespace

bool CNetChk_OutputReader::TakePipeOutput(CNetChk_CommandSlot* pSlot, size_t uMaxBytes,
                                          std::string& strOut) {
  if (!pSlot) {
    // EBADF is set so that the error code the caller logs also covers a missing slot.
    platform::SetLastError(EBADF);
    return false;
  }
  return pSlot->TakeOutput(uMaxBytes, strOut);
}

void CNetChk_OutputReader::ShowReadFailure(const Display& display, const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  Log(WL_ERROR, M_Logic, "%s", strText.c_str());
  const INetChkResources& resources = m_Context.m_Resources;
  const std::string& strOverflow = resources.GetMessage("Ntc_LagLoss_Overflow");
  // The first three panes all get the overflow text and the other three are emptied.
  display.m_View.SetContents(strOverflow, strOverflow, strOverflow, "", "", "");
  display.m_View.SetProgress(display.m_nStep, display.m_nStepCount, kProgressStopped);
  display.m_View.SetCheckingInfo(resources.GetMessage("Ntc_Chk_Excption_OpenTargetFileFailed"));
}

bool CNetChk_OutputReader::AppendPipeOutput(CNetChk_CommandSlot* pSlot, size_t uMaxBytes,
                                            const Display& display, std::string& strOutput) {
  if (!TakePipeOutput(pSlot, uMaxBytes, strOutput)) {
    ShowReadFailure(display, "读管道失败！errcode %d", platform::GetLastError());
    return false;
  }
  // The report receives exactly the text taken from the pipe, at most uMaxBytes of it.
  m_Context.m_Report.Append(strOutput);
  return true;
}

bool CNetChk_OutputReader::ParsePingOutput(CNetChk_CommandSlot* pSlot, const Display& display) {
  std::string strOutput;
  if (!AppendPipeOutput(pSlot, kPingReadBytes, display, strOutput)) return false;
  CNetChk_PingStatistics statistics;
  statistics.Parse(strOutput);
  // The values parsed from the output replace the slot's measurement, which is later graded
  // against the thresholds.
  pSlot->m_Measurement.m_nLoss = statistics.GetLoss();
  pSlot->m_Measurement.m_nDelay = statistics.GetDelay();
  Log(WL_MUST, M_Logic, "丢包率是%s , 延迟是%s", statistics.GetLossText().c_str(),
      statistics.GetDelayText().c_str());
  return true;
}

bool CNetChk_OutputReader::ReadPipeOutput(CNetChk_CommandSlot* pSlot, const Display& display) {
  std::string strOutput;
  return AppendPipeOutput(pSlot, kPipeReadBytes, display, strOutput);
}

bool CNetChk_OutputReader::ReadTargetFile(const std::string& strTargetFile, const Display& display) {
  std::string strText;
  bool bCut = false;
  if (!CNetChk_TargetFile::Read(strTargetFile, strText, bCut)) {
    ShowReadFailure(display, "打开批处理生成的文件失败！errcode %d", platform::GetLastError());
    return false;
  }
  // The text goes into the report before the cut marker, so the marker follows the kept part.
  m_Context.m_Report.Append(strText);
  if (bCut) {
    // kMaxBytes in whole KB, rounded down by the integer division.
    const unsigned uKb = static_cast<unsigned>(CNetChk_TargetFile::kMaxBytes / 1024);
    Log(WL_WARNING, M_Logic, "批处理生成的文件%s超过%uKB，只读取了前%uKB", strTargetFile.c_str(), uKb, uKb);
    m_Context.m_Report.Append(KEKernal_FormatText("\n[输出超过%uKB，以下已截去]\n", uKb));
  }
  // The file is deleted only after a successful read, including when the text was cut; after a
  // failed read it stays in place.
  CNetChk_WorkFiles::Delete(strTargetFile);
  return true;
}
