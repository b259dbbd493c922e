/*
 * Fills the config from the launcher's four arguments, or from netcheck.ini when fewer are given.
 * The ini route is allowed only when its Client key is explicitly 0. Either way, the segment must
 * pass IsValidSegment and the server name must be a plain file name. Next, the Domain key is
 * resolved to an address, Page must be non-empty, and Port, UploadLimitMs and ReadPackFirst are
 * read with defaults. Each refusal logs, shows a box and returns false, and fields filled before
 * the refusal stay in config.
 */
#include "netcheck/app/CNetChk_Settings.h"

#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"
#include "netcheck/common/CNetChk_ErrorBox.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/socket.h"

namespace {

const char kSection[] = "netcheck";
const char kLauncherText[] =
    "请由登录器Zudorizaz.exe进入游戏，在游戏登陆界面中点击右下角\"网络测试\"按钮运行本工具。";

// A missing key reads as an empty string.
std::string ReadString(const char* szKey, const std::string& strIni) {
  return platform::ReadProfileString(kSection, szKey, "",
                                           CNetChk_Settings::kValueBufferSize, strIni.c_str());
}

}  // namespace

void CNetChk_Settings::RefuseSegment(const std::string& strSegment) {
  // Logs the socket layer's last error code beside the refused segment.
  Log(WL_ERROR, M_Logic, "服务器ip[%s]配错了，错误码%d", strSegment.c_str(),
      platform::WSAGetLastError());
  NetChk_ShowErrorBox(kLauncherText);
}

bool CNetChk_Settings::CheckServerName(const std::string& strServerName) {
  // An empty name leaves the target file ".txt", as the developer mode's
  // default always has.
  if (strServerName.empty() || CNetChk_ConfigChecks::IsPlainFileName(strServerName)) return true;
  Log(WL_ERROR, M_Logic, "服务器名[%s]不是一个普通的文件名，不能用作检测结果文件名", strServerName.c_str());
  NetChk_ShowErrorBox(kLauncherText);
  return false;
}

bool CNetChk_Settings::ReadServerFromIni(const std::string& strIni, CNetChk_Config& config) {
  // The default of 1 means a missing key, or a missing file, also refuses.
  if (platform::ReadProfileInt(kSection, "Client", 1, strIni.c_str()) != 0) {
    Log(WL_ERROR, M_Logic, "要求用客户端启动！！");
    NetChk_ShowErrorBox(kLauncherText);
    return false;
  }
  config.m_strServerName = ReadString("ServerName", strIni);
  config.m_strGroupName = ReadString("GroupName", strIni);
  config.m_strServerIP = ReadString("ServerIP", strIni);
  if (!CNetChk_ConfigChecks::IsValidSegment(config.m_strServerIP)) {
    RefuseSegment(config.m_strServerIP);
    return false;
  }
  return CheckServerName(config.m_strServerName);
}

bool CNetChk_Settings::TakeServerFromArguments(char** argvGbk, CNetChk_Config& config) {
  // Read calls this only when at least four arguments follow the program name. The order is
  // account, server name, segment, group.
  config.m_strUserName = argvGbk[1];
  config.m_strServerName = argvGbk[2];
  config.m_strServerIP = argvGbk[3];
  config.m_strGroupName = argvGbk[4];
  // The launcher passes the segment in the account's place when no account
  // was entered.
  if (config.m_strUserName == config.m_strServerIP) config.m_strUserName = kNetChkAccountPrompt;
  Log(WL_MUST, M_Logic, "从客户端传过来的，用户名[%s]，服务器名[%s]，服务器网段[%s]，大区名称[%s]",
      config.m_strUserName.c_str(), config.m_strServerName.c_str(),
      config.m_strServerIP.c_str(), config.m_strGroupName.c_str());
  if (!CNetChk_ConfigChecks::IsValidSegment(config.m_strServerIP)) {
    RefuseSegment(config.m_strServerIP);
    return false;
  }
  return CheckServerName(config.m_strServerName);
}

bool CNetChk_Settings::ResolvePlatform(const std::string& strIni, CNetChk_Config& config) {
  config.m_strDomain = ReadString("Domain", strIni);
  uint32_t uFirst = 0;
  int nError = 0;
  // On success uFirst holds the first address found for the domain.
  if (!platform::GetHostByName(config.m_strDomain.c_str(), &uFirst, &nError)) {
    Log(WL_ERROR, M_Logic, "无法获得平台ip，错误码%d", nError);
    NetChk_ShowErrorBox(KEKernal_FormatText("无法获得平台ip，错误码:%d。请联系客服！", nError).c_str());
    return false;
  }
  // The address goes to dotted text and back through inet_addr, and the INADDR_NONE_VALUE check
  // below refuses whatever does not read back.
  const std::string strDotted = platform::inet_ntoa(uFirst);
  config.m_uPlatformAddr = platform::inet_addr(strDotted.c_str());
  if (config.m_uPlatformAddr == platform::INADDR_NONE_VALUE) {
    // The code is read once, so the log line and the box show the same number.
    const int nLast = platform::WSAGetLastError();
    Log(WL_ERROR, M_Logic, "解析平台ip[%s]出错，错误码%d", config.m_strDomain.c_str(), nLast);
    NetChk_ShowErrorBox(
        KEKernal_FormatText("解析平台ip[%s]出错，错误码:%d。请联系客服！", config.m_strDomain.c_str(), nLast)
            .c_str());
    return false;
  }
  return true;
}

bool CNetChk_Settings::Read(int argc, char** argvGbk, CNetChk_Config& config) {
  const std::string strIni = CNetChk_ConfigChecks::GetIniPath();
  // argc counts the program name: argc 5 or more uses the arguments and ignores any beyond the
  // fourth, while argc 4 or less uses the ini.
  if (argc - 1 < 4) {
    if (!ReadServerFromIni(strIni, config)) return false;
  } else if (!TakeServerFromArguments(argvGbk, config)) {
    return false;
  }

  if (!ResolvePlatform(strIni, config)) return false;

  // Page has no default, so a missing key refuses the start.
  config.m_strPage = ReadString("Page", strIni);
  if (config.m_strPage.empty()) {
    Log(WL_ERROR, M_Logic, "找不到平台服务器页面！！");
    NetChk_ShowErrorBox("找不到平台服务器页面，请联系客服！");
    return false;
  }

  // The port defaults to 80 and the upload limit to 180000 ms; neither is range-checked here.
  config.m_nPort = platform::ReadProfileInt(kSection, "Port", 80, strIni.c_str());
  config.m_nUploadLimitMs =
      platform::ReadProfileInt(kSection, "UploadLimitMs", 180000, strIni.c_str());
  const int nReadPackFirst =
      platform::ReadProfileInt(kSection, "ReadPackFirst", 0, strIni.c_str());
  // The flag is inverted: an absent or 0 ReadPackFirst passes true, and any other value passes
  // false.
  KEKernal_SetReadPackFirst(nReadPackFirst == 0);
  return true;
}
