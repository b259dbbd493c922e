/*
 * Writes a report as the checklist result file, rebuilding its line ends first. TextOf ends every
 * line in CR LF; Save builds the path from the module folder, refuses a name that IsRelativeInside
 * rejects, and hands the converted text to an atomic write, logging the outcome either way.
 */
#include "netcheck/check/judge/CNetChk_ResultFile.h"

#include <cerrno>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "platform/file_system.h"

std::string CNetChk_ResultFile::TextOf(const std::string& strReport) {
  std::string strText;
  size_t uStart = 0;
  while (uStart < strReport.size()) {
    size_t uEnd = strReport.find('\n', uStart);
    // Carriage returns are dropped wherever they stand: "a\r\nb\n" gives "a\r\nb\r\n", and an
    // empty report gives an empty text.
    size_t uStop = uEnd == std::string::npos ? strReport.size() : uEnd;
    for (size_t i = uStart; i < uStop; ++i)
      if (strReport[i] != '\r') strText += strReport[i];
    strText += "\r\n";
    if (uEnd == std::string::npos) break;
    uStart = uEnd + 1;
  }
  return strText;
}

bool CNetChk_ResultFile::Save(const std::string& strModuleDir, const std::string& strName,
                              const std::string& strReport) {
  // The module folder is joined without a separator, so it must already end in one.
  const std::string strFolder = strModuleDir + "checklist";
  if (!platform::FileExists(strFolder.c_str())) {
    Log(WL_ERROR, M_Logic, "没有目录 %s，要自己创建一个!", strFolder.c_str());
    platform::MakeDirectory(strFolder.c_str());
  }
  const std::string strPath = strFolder + "\\" + strName;
  if (!CNetChk_WorkFiles::IsRelativeInside(strName)) {
    Log(WL_ERROR, M_Logic, "结果文件名%s不在checklist目录内", strName.c_str());
    Log(WL_ERROR, M_Logic, "保存结果文件出错，错误码 %d", EACCES);
    return false;
  }
  // Written beside the old report and renamed over it, so a full disk or a
  // kill half-way never leaves a report cut in the middle of a line.
  if (!platform::WriteFileAtomic(strPath.c_str(), TextOf(strReport))) {
    Log(WL_ERROR, M_Logic, "保存结果文件出错，错误码 %d", platform::GetLastError());
    return false;
  }
  Log(WL_MUST, M_Logic, "保存结果文件 %s", strPath.c_str());
  return true;
}
