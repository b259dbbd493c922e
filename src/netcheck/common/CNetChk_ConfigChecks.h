// The checks start-up, the check engine and the carrier lookup share: where
// netcheck.ini lies and which server segments may stand in a command line.
#pragma once

#include <string>

class CNetChk_ConfigChecks {
 public:
  // The ini path: the current directory followed by "\netcheck.ini".
  static std::string GetIniPath();

  // A server segment is substituted into the commands that are run, so only
  // digits and dots that convert to an IPv4 address are taken.
  static bool IsValidSegment(const std::string& strSegment);
};
