/*
 * Loads the old comma-separated command table and appends to the list's serial commands every row
 * whose network column equals the server segment with its last dot-separated part removed. Each
 * matching row also sets the list's target file. A table that cannot be loaded, or that has no
 * matching row, returns false after a log line and a kernel box.
 */
#include "netcheck/check/CNetChk_OldCommandTable.h"


#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

const char* const kOldTablePath = "./config/sys/NetChkOption.csv";


}  // namespace

bool CNetChk_OldCommandTable::Load(const std::string& strSegment, const std::string& strServerName,
                                   CNetChk_CommandList& list) {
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
  // Row 0 is never compared; columns are looked up by their names.
  for (unsigned row = 1; row < table.GetRowCount(); ++row) {
    if (prefix != table.GetString(row, "机房网段")) continue;
    matched = true;
    // Every matching row overwrites this, so the last matching row's target file wins.
    list.m_strTargetFile = table.GetString(row, "目标文件");
    NetChkCommand command;
    command.m_nType = NetChk_ToCommandType(table.GetString(row, "命令类型"));
    command.m_strContent = table.GetString(row, "命令内容");
    command.m_strDescription = table.GetString(row, "命令描述");
    // Rows are appended in table order after any commands the list already holds.
    list.m_vecSerial.push_back(std::move(command));
  }
  // With no match the list keeps only the target-file and command changes made before, which here
  // are none.
  if (!matched) {
    Log(WL_ERROR, M_Common, "%s找不到服务器%s对应的大区网段%s！\n", fn, strServerName.c_str(),
        prefix.c_str());
    KEKernal_ShowKernelBox("匹配大区网段地址失败!");
    return false;
  }
  return true;
}
