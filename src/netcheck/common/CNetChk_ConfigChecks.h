// The checks start-up, the check engine and the carrier lookup share: where
// netcheck.ini lies, which server segments may stand in a command line and
// which names may become the file the commands write.
#pragma once

#include <string>

class CNetChk_ConfigChecks {
 public:
  // The ini path: the current directory followed by "\netcheck.ini".
  static std::string GetIniPath();

  // A server segment is substituted into the commands that are run, so only
  // digits and dots that convert to an IPv4 address are taken.
  static bool IsValidSegment(const std::string& strSegment);

  // The server name (and a target file of the old command table) becomes the
  // name of the file the commands write into and of the saved report, and
  // stands in command lines: it must be one plain file name of the folder,
  // made of letters, digits, '.', '-', '_' and non-ASCII characters, without
  // "..": no path separator, control character or anything the shell or cmd
  // reads specially. strName is GBK and judged as the host charset gives it.
  static bool IsPlainFileName(const std::string& strName);
};
