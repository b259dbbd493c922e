// Where the command list comes from: the new configuration (downloaded from
// the addresses of patch\update_url.xml, else the encrypted cache
// net_check.xml, both in the executable's folder) or the old table
// ./config/sys/NetChkOption.csv.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "netcheck/check/commandlist/CNetChk_CommandCache.h"
#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/common/CNetChk_Config.h"

class CNetChk_CommandSource {
 public:
  // config: the server segment and name the lists are chosen and filled by.
  // strModuleDir: the executable's folder with its trailing separator; ""
  // asks the system.
  CNetChk_CommandSource(const CNetChk_Config& config, std::string strModuleDir);

  // Fills list from the new configuration, else from the old table. Once the
  // program is asked to close, no further address is downloaded and the old
  // table is not tried (its failure boxes would stop a player who is
  // leaving); the cache is still read.
  bool Init(CNetChk_CommandList& list);
  bool InitNew(CNetChk_CommandList& list);
  bool InitOld(CNetChk_CommandList& list);
  bool LoadXml(const std::string& strXml, CNetChk_CommandList& list);

  CNetChk_CommandCache& GetCache() { return m_Cache; }
  // The executable's folder with its trailing separator.
  const std::string& GetModuleDirectory();
  // Time-out in seconds of each download (30).
  void SetFetchTimeout(int nSeconds) { m_nFetchTimeoutSec = nSeconds; }
  // The program's close request, asked while the list is downloaded; a
  // request ends the download within a tenth of a second or so.
  void SetStopRequest(std::function<bool()> pfnStopRequested) {
    m_pfnStopRequested = std::move(pfnStopRequested);
  }

 private:
  const CNetChk_Config& m_Config;
  std::string m_strModuleDir;
  CNetChk_CommandCache m_Cache;
  int m_nFetchTimeoutSec = 30;
  std::function<bool()> m_pfnStopRequested;

  bool IsStopRequested() const { return m_pfnStopRequested && m_pfnStopRequested(); }
};
