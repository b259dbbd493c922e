/*
 * Lists running processes from a Toolhelp snapshot and looks up one process's full image path,
 * with names and paths in GBK. The two functions are independent; each reports failure by passing
 * the system error to SetLastError, the first with an empty list, the second with false.
 */
#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/charset.h"
#include "platform/file_system.h"

namespace platform {

const char* const kExecutableSuffix = ".exe";
namespace {

std::string GbkOf(const wchar_t* wide, size_t length) {
  return Utf16ToGbk(std::u16string(wide, wide + length));
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> entries;
  HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) {
    SetLastError(static_cast<int>(::GetLastError()));
    return entries;
  }
  // dwSize must be set before Process32FirstW; a snapshot with no entries simply skips the loop.
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL ok = ::Process32FirstW(hSnapshot, &entry); ok; ok = ::Process32NextW(hSnapshot, &entry)) {
    ProcessEntry listed;
    listed.pid = entry.th32ProcessID;
    // wcsnlen caps the name at MAX_PATH characters.
    listed.exeFile = GbkOf(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH));
    entries.push_back(std::move(listed));
  }
  ::CloseHandle(hSnapshot);
  return entries;
}

bool GetProcessImagePath(uint32_t pid, std::string* gbkPath) {
  HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!hProcess) {
    SetLastError(static_cast<int>(::GetLastError()));
    return false;
  }
  // 32768 wide characters is the longest path the system accepts; dwLength returns the count
  // written, without the terminator.
  wchar_t path[32768];
  DWORD dwLength = sizeof path / sizeof path[0];
  const BOOL ok = ::QueryFullProcessImageNameW(hProcess, 0, path, &dwLength);
  // The error is taken before CloseHandle can change it, and success records 0.
  const DWORD error = ok ? 0 : ::GetLastError();
  ::CloseHandle(hProcess);
  SetLastError(static_cast<int>(error));
  if (!ok) return false;
  if (gbkPath) *gbkPath = GbkOf(path, dwLength);
  return true;
}

}  // namespace platform
