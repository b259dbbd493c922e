/*
 * Chooses where the command list comes from. Init tries the new configuration first and falls back
 * to the old CSV table unless the program is closing. InitNew loads the key and rules, then reads
 * the address list. It downloads, decrypts and parses each address in turn, and writes the plain
 * text of the first one that parses to the cache. When none parses, it parses the cache instead.
 * Both paths check commands against the policy held by m_Cache, so the settings are loaded before
 * any list is parsed.
 */
#include "netcheck/check/commandlist/CNetChk_CommandSource.h"

#include <exception>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/commandlist/CNetChk_CommandDownload.h"
#include "netcheck/check/commandlist/CNetChk_CommandXml.h"
#include "netcheck/check/commandlist/CNetChk_OldCommandTable.h"
#include "platform/file_system.h"

CNetChk_CommandSource::CNetChk_CommandSource(const CNetChk_Config& config, std::string strModuleDir)
    : m_Config(config), m_strModuleDir(std::move(strModuleDir)) {}

const std::string& CNetChk_CommandSource::GetModuleDirectory() {
  // The system is asked at most once, and only when the constructor was given "".
  if (m_strModuleDir.empty()) m_strModuleDir = platform::GetModuleDirectory();
  return m_strModuleDir;
}

bool CNetChk_CommandSource::Init(CNetChk_CommandList& list) {
  if (InitNew(list)) return true;
  if (IsStopRequested()) {
    Log(WL_WARNING, M_Logic, "%s 程序正在关闭，不再读取旧配置表", "CNetChk_CommandMgr::Init");
    return false;
  }
  return InitOld(list);
}

bool CNetChk_CommandSource::LoadXml(const std::string& strXml, CNetChk_CommandList& list) {
  CNetChk_CommandXml::Context context;
  context.strSegment = m_Config.m_strServerIP;
  context.strServerName = m_Config.m_strServerName;
  context.pPolicy = &m_Cache.GetPolicy();
  return CNetChk_CommandXml::Load(strXml, context, list);
}

bool CNetChk_CommandSource::InitNew(CNetChk_CommandList& list) {
  const char* fn = "CNetChk_CommandMgr::initNewCommandMgr";
  try {
    if (!m_Cache.LoadSettings()) {
      Log(WL_ERROR, M_Common, "%s netcheck.ini中未配置命令配置表密钥CommandListKey，无法读取新配置，使用旧配置表", fn);
      return false;
    }
    std::vector<std::string> urls;
    if (!CNetChk_CommandDownload::ReadUpdateUrls(GetModuleDirectory(), urls)) return false;

    // Addresses are tried in file order; the first that both downloads and parses wins, and the
    // rest are not fetched.
    for (const std::string& url : urls) {
      if (IsStopRequested()) {
        Log(WL_WARNING, M_Logic, "%s 程序正在关闭，不再下载网络检测命令配置表", fn);
        break;
      }
      std::string data;
      if (!CNetChk_CommandDownload::FetchData(url, data, m_nFetchTimeoutSec, m_pfnStopRequested))
        continue;
      std::string plain = m_Cache.Decrypt(data);
      if (LoadXml(plain, list)) {
        // The cache is written only after the list parsed, so it always holds a list that loaded.
        m_Cache.Save(GetModuleDirectory(), plain);
        return true;
      }
    }
    // Reached both when every address failed and when a close request broke the loop; the cache is
    // read in either case.
    Log(WL_ERROR, M_Common, "%s网络检测命令配置表下载失败！", fn);
    if (LoadXml(m_Cache.Load(GetModuleDirectory()), list)) return true;
    Log(WL_ERROR, M_Common, "%s本地网络检测命令配置表读取失败！", fn);
    return false;
  } catch (const std::exception& e) {
    Log(WL_ERROR, M_Common, "%s捕获异常%s！", fn, e.what());
    return false;
  }
}

bool CNetChk_CommandSource::InitOld(CNetChk_CommandList& list) {
  // The old table's commands pass the same rules as a downloaded list's; the
  // rules are read here when the new configuration has not read them.
  if (m_Cache.GetPolicy().GetRuleCount() == 0) m_Cache.LoadSettings();
  return CNetChk_OldCommandTable::Load(m_Config.m_strServerIP, m_Config.m_strServerName,
                                       m_Cache.GetPolicy(), list);
}
