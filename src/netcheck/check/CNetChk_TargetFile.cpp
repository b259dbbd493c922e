/*
 * Reads a redirecting command's output file. The bytes are converted from UTF-8 to GBK, and each
 * CR LF pair becomes one LF.
 */
#include "netcheck/check/CNetChk_TargetFile.h"

#include <cerrno>

#include "netcheck/check/CNetChk_WorkFiles.h"
#include "platform/charset.h"
#include "platform/file_system.h"

std::string CNetChk_TargetFile::TextOfBytes(const std::string& strHostBytes) {
  const std::string strBytes = platform::Utf8ToGbk(strHostBytes);
  std::string strText;
  strText.reserve(strBytes.size());
  for (size_t i = 0; i < strBytes.size(); ++i) {
    // Only a CR directly followed by LF is dropped. Example: "a\r\nb\r" becomes "a\nb\r".
    if (strBytes[i] == '\r' && i + 1 < strBytes.size() && strBytes[i + 1] == '\n') continue;
    strText += strBytes[i];
  }
  return strText;
}

bool CNetChk_TargetFile::Read(const std::string& strName, std::string& strText) {
  // A name that leaves the current folder is refused with EACCES before any read.
  if (!CNetChk_WorkFiles::IsRelativeInside(strName)) {
    platform::SetLastError(EACCES);
    return false;
  }
  std::string strBytes;
  // On a failed read strText is left as it was.
  if (!platform::ReadFileBytes(strName.c_str(), strBytes)) return false;
  strText = TextOfBytes(strBytes);
  return true;
}
