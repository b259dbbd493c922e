/*
 * Names, writes and deletes the files a run leaves in the current folder. There is one batch file
 * per slot, plus the target file and leftovers of earlier runs. Each name is checked by
 * IsRelativeInside before it is deleted. The check walks GBK bytes segment by segment, so a name
 * cannot reach outside the folder.
 */
#include "netcheck/check/runner/CNetChk_WorkFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/file_system.h"

namespace {

// A batch file is named "KORUNchk<slot>.bat"; the leftovers of an earlier run
// are found by the same two parts.
const std::string kBatchPrefix = "KORUNchk";
const std::string kBatchSuffix = ".bat";

bool IsBatchFileName(const std::string& strName) {
  // The length check keeps prefix and suffix from overlapping, so "KORUNchk.bat" matches but
  // "KORUN.bat" does not.
  return strName.size() >= kBatchPrefix.size() + kBatchSuffix.size() &&
         strName.compare(0, kBatchPrefix.size(), kBatchPrefix) == 0 &&
         strName.compare(strName.size() - kBatchSuffix.size(), kBatchSuffix.size(), kBatchSuffix) == 0;
}

}  // namespace

std::string CNetChk_WorkFiles::BatchFileName(int nSlot) {
  // Slot 1 gives "KORUNchk1.bat".
  return kBatchPrefix + std::to_string(nSlot) + kBatchSuffix;
}

bool CNetChk_WorkFiles::WriteBatchFile(int nSlot, const std::string& strText) {
  FILE* pFile = platform::OpenFile(BatchFileName(nSlot).c_str(), "wb");
  if (!pFile) return false;
  // Binary mode writes the CR LF endings exactly as given.
  bool bWritten = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
  // A failed close can lose buffered data, so it also counts as a failed write.
  if (std::fclose(pFile) != 0) bWritten = false;
  return bWritten;
}

bool CNetChk_WorkFiles::IsRelativeInside(const std::string& strName) {
  // Walks the GBK bytes so that a trail byte 0x5C is never taken for '\'.
  // A ':' names a drive ("C:\x", "C:x") or a stream of another file on
  // Windows; no GBK trail byte is ':'.
  if (strName.empty() || strName[0] == '/' || strName[0] == '\\') return false;
  if (strName.find(':') != std::string::npos) return false;
  size_t uStart = 0;
  // i equal to the size acts as a final separator. For "a\..\b" the middle segment is ".." and is
  // refused, while "..." is allowed.
  for (size_t i = 0; i <= strName.size(); ++i) {
    unsigned char c = i < strName.size() ? static_cast<unsigned char>(strName[i]) : 0;
    // A lead byte swallows the next byte, so its trail byte is never read as a separator.
    if (c >= 0x81 && c <= 0xFE && i + 1 < strName.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || i == strName.size()) {
      if (strName.compare(uStart, i - uStart, "..") == 0) return false;
      uStart = i + 1;
    }
  }
  return true;
}

void CNetChk_WorkFiles::Delete(const std::string& strName) {
  if (strName.empty()) return;
  if (!IsRelativeInside(strName)) {
    Log(WL_ERROR, M_Logic, "%s 文件名%s不在当前目录内，不删除", "CNetChk_CommandMgr::DeleteWorkFile",
        strName.c_str());
    return;
  }
  // The path is built from the current folder with a backslash separator.
  std::string strPath = platform::GetCurrentDir() + "\\" + strName;
  // A missing file is skipped without a log line.
  if (!platform::FileExists(strPath.c_str())) return;
  Log(WL_WARNING, M_Logic, "删除文件%s", strPath.c_str());
  if (!platform::RemoveFile(strPath.c_str()))
    Log(WL_ERROR, M_Logic, "删除文件失败！！ 错误码 %d", platform::GetLastError());
}

void CNetChk_WorkFiles::DeleteBatchFiles() {
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot) Delete(BatchFileName(nSlot));
}

void CNetChk_WorkFiles::DeleteLeftoverBatchFiles() {
  std::vector<platform::FolderEntry> vecEntries;
  if (!platform::ListFolder(".", vecEntries)) return;
  for (const platform::FolderEntry& entry : vecEntries) {
    const std::string& strName = entry.strName;
    // Folders are skipped, and each name is checked again before Delete is called.
    if (entry.bFolder || !IsBatchFileName(strName) || !IsRelativeInside(strName)) continue;
    Log(WL_WARNING, M_Logic, "发现上次运行留下的批处理文件%s，删除", strName.c_str());
    Delete(strName);
  }
}
