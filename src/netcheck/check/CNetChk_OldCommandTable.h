// The old command table ./config/sys/NetChkOption.csv: the rows of the server
// segment's network (the segment without its last part).
#pragma once

#include <string>

#include "netcheck/check/CNetChk_CommandList.h"

class CNetChk_OldCommandTable {
 public:
  // Adds the rows of strSegment's network to list (their target file too);
  // false with a log line and a kernel box when the table cannot be loaded or
  // has no row for the network.
  static bool Load(const std::string& strSegment, const std::string& strServerName,
                   CNetChk_CommandList& list);
};
