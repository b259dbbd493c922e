/*
 * Guards start-up by counting the processes in a system snapshot whose executable file name
 * matches kExeName plus the platform suffix, leaving this process's own pid out. Check refuses
 * with a box when even one other match runs.
 */
#include "netcheck/app/CNetChk_SingleInstance.h"

#include <cstring>
#include <string>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_ErrorBox.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_list.h"

// Without the system's suffix (".exe" on Windows), which the list shows.
const char* const CNetChk_SingleInstance::kExeName = "KORUNetcheck";

int CNetChk_SingleInstance::CountOthers(const char* szExeName) {
  const uint32_t uOwnPid = platform::GetCurrentProcessId();
  int nCount = 0;
  for (const platform::ProcessEntry& entry : platform::SnapshotProcesses()) {
    // The comparison is exact and case-sensitive, so a renamed copy is not counted.
    if (entry.pid == uOwnPid || std::strcmp(entry.exeFile.c_str(), szExeName) != 0) continue;
    ++nCount;
    // The process is counted whether or not its image path lookup succeeds. The log line shows the
    // last error before and after the lookup, and the path's length.
    const int nLastBefore = platform::GetLastError();
    std::string strImage;
    platform::GetProcessImagePath(entry.pid, &strImage);
    const int nLastAfter = platform::GetLastError();
    Log(WL_INFO, M_Logic, "szExeFile %s , dwLast1 %d , dwRet %d , dwLast2 %d", strImage.c_str(),
        nLastBefore, static_cast<int>(strImage.size()), nLastAfter);
  }
  return nCount;
}

bool CNetChk_SingleInstance::Check() {
  // Any count above zero refuses the start.
  if (CountOthers((std::string(kExeName) + platform::kExecutableSuffix).c_str()) == 0) return true;
  NetChk_ShowErrorBox("您已经开启了KORU网络检测器了，请不要重复运行！");
  return false;
}
