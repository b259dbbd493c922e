/*
 * Loads commands from the old CSV table for the server's network. The segment's text up to its
 * last dot is compared with each row's network column. Each matching row becomes a serial command
 * once its target file and command pass the checks. Every failure is logged and also shown in a
 * kernel box.
 */
#include "netcheck/check/commandlist/CNetChk_OldCommandTable.h"

#include <vector>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"

namespace {

const char* const kOldTablePath = "./config/sys/NetChkOption.csv";

// True when the row's command may run; a refused one is named in the log.
// The target file is written by the commands and names the saved report, so
// it must be a plain file name, as the server name must.
bool IsAllowedRow(const NetChkCommand& command, const std::string& strTargetFile,
                  const CNetChk_CommandPolicy& policy, const char* fn) {
  // An empty target file passes this check and goes on to the policy.
  if (!strTargetFile.empty() && !CNetChk_ConfigChecks::IsPlainFileName(strTargetFile)) {
    Log(WL_ERROR, M_Common, "%s 命令\"%s\"（%s）的目标文件\"%s\"不是一个普通的文件名，已跳过", fn,
        command.m_strContent.c_str(), command.m_strDescription.c_str(), strTargetFile.c_str());
    return false;
  }
  std::string why;
  if (policy.IsAllowed(command.m_strContent, strTargetFile, why)) return true;
  Log(WL_ERROR, M_Common, "%s 命令\"%s\"（%s）未通过安全检查：%s，已跳过", fn,
      command.m_strContent.c_str(), command.m_strDescription.c_str(), why.c_str());
  return false;
}

}  // namespace

bool CNetChk_OldCommandTable::Load(const std::string& strSegment, const std::string& strServerName,
                                   const CNetChk_CommandPolicy& policy, CNetChk_CommandList& list) {
  const char* fn = "CNetChk_CommandMgr::initOldCommandMgr";
  CTabFile table;
  if (!table.Load(kOldTablePath, ',', true)) {
    Log(WL_ERROR, M_Common, "%s网络检测命令配置表%s加载失败！\n", fn, kOldTablePath);
    KEKernal_ShowKernelBox("网络检测命令配置表加载失败!");
    return false;
  }

  const size_t lastDot = strSegment.rfind('.');
  const std::string prefix = lastDot == std::string::npos ? strSegment : strSegment.substr(0, lastDot);

  bool matched = false;
  std::vector<NetChkCommand> allowed;
  std::string targetFile;
  // Row 0 is never read as a command.
  for (unsigned row = 1; row < table.GetRowCount(); ++row) {
    if (prefix != table.GetString(row, "机房网段")) continue;
    // matched is set before the checks, so a network whose rows are all refused reaches the "no
    // runnable command" branch, not "network not found".
    matched = true;
    const std::string rowTarget = table.GetString(row, "目标文件");
    NetChkCommand command;
    // Every row goes to the serial list whatever its type; this table fills no parallel groups.
    command.m_nType = NetChk_ToCommandType(table.GetString(row, "命令类型"));
    command.m_strContent = table.GetString(row, "命令内容");
    command.m_strDescription = table.GetString(row, "命令描述");
    if (!IsAllowedRow(command, rowTarget, policy, fn)) continue;
    // The last row kept names the target file.
    targetFile = rowTarget;
    allowed.push_back(std::move(command));
  }
  if (!matched) {
    Log(WL_ERROR, M_Common, "%s找不到服务器%s对应的大区网段%s！\n", fn, strServerName.c_str(),
        prefix.c_str());
    KEKernal_ShowKernelBox("匹配大区网段地址失败!");
    return false;
  }
  if (allowed.empty()) {
    Log(WL_ERROR, M_Common, "%s网络检测命令配置表%s中大区网段%s没有可执行的命令！\n", fn, kOldTablePath,
        prefix.c_str());
    KEKernal_ShowKernelBox("网络检测命令配置表加载失败!");
    return false;
  }
  // Only the target file and the serial commands are set; the parallel groups and m_bShowAdvice
  // keep their values.
  list.m_strTargetFile = targetFile;
  list.m_vecSerial.insert(list.m_vecSerial.end(), allowed.begin(), allowed.end());
  return true;
}
