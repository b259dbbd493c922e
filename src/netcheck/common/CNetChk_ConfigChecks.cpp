#include "netcheck/common/CNetChk_ConfigChecks.h"

#include "platform/charset.h"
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

namespace {

bool IsPlainNameByte(unsigned char c) {
  // Bytes of multi-byte characters of the converted name are 0x80 and above.
  if (c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c == '.' || c == '-' || c == '_';
}

}  // namespace

bool CNetChk_ConfigChecks::IsPlainFileName(const std::string& strName) {
  // A GBK byte pair that is no character falls apart in the conversion, and
  // its ASCII second byte (a backslash, say) is then judged on its own.
  const std::string strHost = platform::GbkToUtf8(strName);
  if (strHost.empty() || strHost == "." || strHost.find("..") != std::string::npos) return false;
  for (char c : strHost)
    if (!IsPlainNameByte(static_cast<unsigned char>(c))) return false;
  return true;
}
