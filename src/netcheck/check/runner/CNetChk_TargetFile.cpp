/*
 * Reads the file that redirecting commands write, bounded so an endless writer cannot grow the
 * report. The bytes are cut at a whole UTF-8 character and converted to GBK. CR LF pairs become
 * LF, as in text mode.
 */
#include "netcheck/check/runner/CNetChk_TargetFile.h"

#include <cerrno>
#include <cstdio>

#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "platform/charset.h"
#include "platform/file_system.h"

std::string CNetChk_TargetFile::TextOfBytes(const std::string& strHostBytes) {
  const std::string strBytes = platform::Utf8ToGbk(strHostBytes);
  std::string strText;
  strText.reserve(strBytes.size());
  for (size_t i = 0; i < strBytes.size(); ++i) {
    // Only a CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
    // stays.
    if (strBytes[i] == '\r' && i + 1 < strBytes.size() && strBytes[i + 1] == '\n') continue;
    strText += strBytes[i];
  }
  return strText;
}

namespace {

// Drops a UTF-8 sequence the bound cut in two, so the conversion sees only
// whole characters.
void DropSplitCharacter(std::string& strBytes) {
  size_t start = strBytes.size();
  // Steps back over at most three continuation bytes to the lead byte. Example: a string ending in
  // E4 B8 has lead E4, which needs three bytes but has two, so both are cut.
  while (start > 0 && (static_cast<unsigned char>(strBytes[start - 1]) & 0xC0) == 0x80 &&
         strBytes.size() - start < 3)
    --start;
  if (start == 0) return;
  const unsigned char lead = static_cast<unsigned char>(strBytes[start - 1]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > 1 && strBytes.size() - (start - 1) < length) strBytes.resize(start - 1);
}

}  // namespace

bool CNetChk_TargetFile::Read(const std::string& strName, std::string& strText, bool& bCut,
                              size_t uMaxBytes) {
  bCut = false;
  if (!CNetChk_WorkFiles::IsRelativeInside(strName)) {
    platform::SetLastError(EACCES);
    return false;
  }
  FILE* file = platform::OpenFile(strName.c_str(), "rb");
  if (!file) return false;
  // One byte beyond the bound tells whether there was more.
  std::string strBytes(uMaxBytes + 1, '\0');
  // The string shrinks to what was actually read, which is fewer bytes for a short file.
  strBytes.resize(std::fread(&strBytes[0], 1, strBytes.size(), file));
  const bool bFailed = std::ferror(file) != 0;
  // errno is taken before fclose, which may change it.
  const int nError = errno;
  std::fclose(file);
  if (bFailed) {
    platform::SetLastError(nError);
    return false;
  }
  if (strBytes.size() > uMaxBytes) {
    bCut = true;
    strBytes.resize(uMaxBytes);
    DropSplitCharacter(strBytes);
  }
  strText = TextOfBytes(strBytes);
  return true;
}
