// The readers of the check engine: the ping reader, the plain pipe reader,
// the target-file reader, and saving the result file.
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/check/CNetChk_PingStatistics.h"
#include "platform/charset.h"
#include "platform/file_system.h"

namespace {

// What one command contributes to the report at most.
const size_t kPingReadBytes = 8192;
// Upper bound on the bytes taken from a plain command's pipe.
const size_t kPipeReadBytes = 4096;

// Text-mode reading: carriage return and line feed become one line feed.
std::string TextModeLines(const std::string& strBytes) {
  // Only a CR directly followed by LF is dropped: "a\r\nb\r" becomes "a\nb\r".
  std::string strText;
  strText.reserve(strBytes.size());
  for (size_t i = 0; i < strBytes.size(); ++i) {
    if (strBytes[i] == '\r' && i + 1 < strBytes.size() && strBytes[i + 1] == '\n') continue;
    strText += strBytes[i];
  }
  return strText;
}

// Reads 4096-byte chunks until fread returns 0. Bytes read before an error stay appended, and the
// result is false only for a stream error.
bool ReadAllBytes(FILE* pFile, std::string& strBytes) {
  char szBuffer[4096];
  size_t uRead;
  while ((uRead = std::fread(szBuffer, 1, sizeof szBuffer, pFile)) > 0) strBytes.append(szBuffer, uRead);
  return !std::ferror(pFile);
}

// Every line without its carriage returns, each ended by CR LF, the last one
// too; a text ending with a line feed gets no extra empty line.
std::string ResultFileText(const std::string& strContent) {
  // Examples: "a\r\nb" gives "a\r\nb\r\n", "a\n" gives "a\r\n", and an empty text gives nothing.
  std::string strText;
  size_t uStart = 0;
  while (uStart < strContent.size()) {
    size_t uEnd = strContent.find('\n', uStart);
    size_t uStop = uEnd == std::string::npos ? strContent.size() : uEnd;
    for (size_t i = uStart; i < uStop; ++i)
      if (strContent[i] != '\r') strText += strContent[i];
    strText += "\r\n";
    if (uEnd == std::string::npos) break;
    uStart = uEnd + 1;
  }
  return strText;
}

}  // namespace

// An out-of-range slot sets errno to EBADF and fails without any read attempt.
bool CNetChk_CommandMgr::TakePipeOutput(int nSlot, size_t uMaxBytes, std::string& strOut) {
  if (nSlot < 0 || nSlot >= kSlotCount) {
    errno = EBADF;
    return false;
  }
  return m_PipeOutput[nSlot].Take(uMaxBytes, strOut);
}

// Shows the overflow text in the three grade panes and leaves the tip and the two value panes
// empty. It then marks the step in the progress bar and shows the open-failure message.
void CNetChk_CommandMgr::ShowReadFailure(int nStep, const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  Log(WL_ERROR, M_Logic, "%s", strText.c_str());
  const std::string& strOverflow = Text("Ntc_LagLoss_Overflow");
  View().SetContents(strOverflow, strOverflow, strOverflow, "", "", "");
  View().SetProgress(nStep, GetStepCount(), 0);
  View().SetCheckingInfo(Text("Ntc_Chk_Excption_OpenTargetFileFailed"));
}

bool CNetChk_CommandMgr::ParsePingOutput(int nStep, int nSlot) {
  std::string strOutput;
  // Raw ping output goes into the report before it is parsed; the figures stored per slot are what
  // JudgeSlot grades later.
  if (!TakePipeOutput(nSlot, kPingReadBytes, strOutput)) {
    ShowReadFailure(nStep, "读管道失败！errcode %d", platform::GetLastError());
    return false;
  }
  g_DetailInfo.m_strCheckContent += strOutput;
  CNetChk_PingStatistics statistics;
  statistics.Parse(strOutput);
  m_nLoss[nSlot] = statistics.GetLoss();
  m_nDelay[nSlot] = statistics.GetDelay();
  Log(WL_MUST, M_Logic, "丢包率是%s , 延迟是%s", statistics.GetLossText().c_str(),
      statistics.GetDelayText().c_str());
  return true;
}

bool CNetChk_CommandMgr::ReadPipeOutput(int nStep, int nSlot) {
  std::string strOutput;
  if (!TakePipeOutput(nSlot, kPipeReadBytes, strOutput)) {
    ShowReadFailure(nStep, "读管道失败！errcode %d", platform::GetLastError());
    return false;
  }
  g_DetailInfo.m_strCheckContent += strOutput;
  return true;
}

bool CNetChk_CommandMgr::ReadTargetFile(int nStep) {
  FILE* pFile = nullptr;
  // A name that IsRelativeInside rejects is not opened; errno is set to EACCES and the
  // open-failure path is taken.
  if (IsRelativeInside(m_strTargetFile))
    pFile = platform::OpenFile(m_strTargetFile.c_str(), "rb");
  else
    errno = EACCES;
  if (!pFile) {
    ShowReadFailure(nStep, "打开批处理生成的文件失败！errcode %d", platform::GetLastError());
    return false;
  }
  std::string strBytes;
  ReadAllBytes(pFile, strBytes);
  std::fclose(pFile);
  // The command wrote the file in the host charset, as it prints into a pipe.
  g_DetailInfo.m_strCheckContent += TextModeLines(platform::Utf8ToGbk(strBytes));
  // Deleted after reading, so the next command that redirects into it starts with no file.
  DeleteWorkFile(m_strTargetFile);
  return true;
}

void CNetChk_CommandMgr::SaveResultFile() {
  const std::string strFolder = GetModuleDirectory() + "checklist";
  // A missing checklist folder is created before the file is opened.
  if (!platform::FileExists(strFolder.c_str())) {
    Log(WL_ERROR, M_Logic, "没有目录 %s，要自己创建一个!", strFolder.c_str());
    platform::MakeDirectory(strFolder.c_str());
  }
  // The target file name is placed under the folder, e.g. "S1.txt" gives checklist\S1.txt.
  const std::string strPath = strFolder + "\\" + m_strTargetFile;
  FILE* pFile = nullptr;
  if (IsRelativeInside(m_strTargetFile)) {
    pFile = platform::OpenFile(strPath.c_str(), "wb");
  } else {
    Log(WL_ERROR, M_Logic, "结果文件名%s不在checklist目录内", m_strTargetFile.c_str());
    errno = EACCES;
  }
  if (!pFile) {
    Log(WL_ERROR, M_Logic, "保存结果文件出错，错误码 %d", platform::GetLastError());
    return;
  }
  const std::string strText = ResultFileText(g_DetailInfo.m_strCheckContent);
  // A failed close counts as a failed write, since buffered data may not have reached the file.
  bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
  if (std::fclose(pFile) != 0) bWritten = false;
  if (!bWritten) {
    Log(WL_ERROR, M_Logic, "保存结果文件出错，错误码 %d", platform::GetLastError());
    return;
  }
  Log(WL_MUST, M_Logic, "保存结果文件 %s", strPath.c_str());
}
