#include "netcheck/common/CNetChk_ConfigChecks.h"

#include "platform/file_system.h"
#include "platform/socket.h"

std::string CNetChk_ConfigChecks::GetIniPath() {
  return platform::GetCurrentDir() + "\\netcheck.ini";
}

bool CNetChk_ConfigChecks::IsValidSegment(const std::string& strSegment) {
  if (strSegment.empty()) return false;
  for (char c : strSegment)
    if ((c < '0' || c > '9') && c != '.') return false;
  return platform::inet_addr(strSegment.c_str()) != platform::INADDR_NONE_VALUE;
}
