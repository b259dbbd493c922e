// Where the new command list is downloaded from: the addresses listed in
// patch\update_url.xml, each fetched into memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CNetChk_CommandDownload {
 public:
  // The addresses of an update_url.xml held in memory: net_check, then
  // net_check2, net_check3 ... up to the first missing number. An element
  // without text is left out with a log line. False (with its log line) when
  // the bytes are no document or name no net_check.
  static bool ParseUpdateUrls(const std::string& strBytes, bool bRead,
                              std::vector<std::string>& vecUrls);
  // The same for patch\update_url.xml in the executable's folder.
  static bool ReadUpdateUrls(const std::string& strModuleDir, std::vector<std::string>& vecUrls);

  // Downloads one address into strOut, every stage logged. pfnStopRequested
  // (the program's close request) is asked every tenth of a second while
  // the download waits; true ends it as a failure.
  static bool FetchData(const std::string& strUrl, std::string& strOut, int nTimeoutSec,
                        const std::function<bool()>& pfnStopRequested = {});
};
