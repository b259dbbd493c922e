// The old command table ./config/sys/NetChkOption.csv: the rows of the server
// segment's network (the segment without its last part).
#pragma once

#include <string>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"

class CNetChk_OldCommandTable {
 public:
  // Adds the rows of strSegment's network to list (their target file too).
  // Each row's command must pass policy as a downloaded one must; a refused
  // row is left out with a log line. False with a log line and a kernel box
  // when the table cannot be loaded, has no row for the network or none of
  // its rows may run.
  static bool Load(const std::string& strSegment, const std::string& strServerName,
                   const CNetChk_CommandPolicy& policy, CNetChk_CommandList& list);
};
