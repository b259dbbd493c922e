#include "netcheck/platform_client/NetChk_OpenUrl.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/shell_open.h"

namespace {
// Results above this value mean the shell or the program started.
constexpr int kShellFailureLimit = 32;
}  // namespace

bool OpenUrl(std::string strUrl) {
  return OpenUrlWithBrowser(std::move(strUrl), platform::GetFixedBrowserPath());
}

bool OpenUrlWithBrowser(std::string strUrl, const std::string& strBrowserPath) {
  if (platform::ShellOpen(strUrl) > kShellFailureLimit) return true;
  // The address is handed over as one argument; the command line is built
  // only for the log.
  const std::string strCommandLine = strBrowserPath + " " + strUrl;
  const int nCode = platform::StartProgram(strBrowserPath, strUrl);
  if (nCode <= kShellFailureLimit) {
    Log(WL_ERROR, M_Logic, "打开url[%s]失败，错误码[%d]", strCommandLine.c_str(), nCode);
    return false;
  }
  return true;
}
