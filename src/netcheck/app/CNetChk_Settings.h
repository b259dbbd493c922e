// Start-up's reading of the launcher's arguments and of netcheck.ini
// (section "netcheck") into the settings, with every refusal's log line and
// box.
#pragma once

#include <string>

#include "netcheck/common/CNetChk_Config.h"

class CNetChk_Settings {
 public:
  // Every string value is read into a buffer of this size (259 characters).
  static constexpr size_t kValueBufferSize = 260;

  // Fills config from the arguments (argc counts the program name, the
  // arguments are GBK) and from the ini file; false after the refusal's box.
  // Sets the pack search order from ReadPackFirst.
  static bool Read(int argc, char** argvGbk, CNetChk_Config& config);

 private:
  static bool ReadServerFromIni(const std::string& strIni, CNetChk_Config& config);
  static bool TakeServerFromArguments(char** argvGbk, CNetChk_Config& config);
  static bool ResolvePlatform(const std::string& strIni, CNetChk_Config& config);
  static void RefuseSegment(const std::string& strSegment);
  // The server name names the file the commands write: anything but a plain
  // file name is refused with the launcher box.
  static bool CheckServerName(const std::string& strServerName);
};
