#include "netcheck/resources/CNetChk_UtilResMgr.h"

#include "netcheck/app/CNetChk_Global.h"

// Skeleton bodies, replaced by the real loaders.
void CNetChk_UtilResMgr::Load() { LoadNetJudged(); }

bool CNetChk_UtilResMgr::LoadNetJudged() { return false; }

const std::string& CNetChk_UtilResMgr::GetMessage(const std::string& strKey) const {
  static const std::string kEmpty;
  auto it = m_mapMessages.find(strKey);
  return it == m_mapMessages.end() ? kEmpty : it->second;
}

const std::string& GetMessage(const std::string& strKey) {
  return g_NetChkGlobal.GetResMgr().GetMessage(strKey);
}
