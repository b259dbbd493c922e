/*
 * Looks up parallel groups, empties a list's commands and checks that group B is never configured
 * without group A.
 */
#include "netcheck/check/commandlist/CNetChk_CommandList.h"

const std::vector<NetChkCommand>* CNetChk_CommandList::FindGroup(int nType) const {
  auto it = m_mapParallel.find(nType);
  // A group that is present but empty counts as absent, so callers only need to test for null.
  if (it == m_mapParallel.end() || it->second.empty()) return nullptr;
  return &it->second;
}

void CNetChk_CommandList::Clear() {
  // Only the commands are cleared; m_strTargetFile and m_bShowAdvice keep their values.
  m_vecSerial.clear();
  m_mapParallel.clear();
}

bool CNetChk_CommandList::IsRunnable(const NetChkCommandGroups& mapGroups, std::string& strWhy) {
  auto has = [&mapGroups](int nType) {
    auto it = mapGroups.find(nType);
    return it != mapGroups.end() && !it->second.empty();
  };
  // Only B without A fails; A alone, or no groups at all, is runnable.
  if (has(kCommandGroupB) && !has(kCommandGroupA)) {
    strWhy = "有B组并行命令(类型5)却没有A组并行命令(类型4)，无法决定是否执行B组";
    return false;
  }
  strWhy.clear();
  return true;
}
