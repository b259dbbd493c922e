/*
 * Reads the desk's settings from ini text, section [desk]. Each key falls back either to the
 * member's current value or to a default given here. Paths are resolved against the folder of the
 * configuration file. Validation runs only after every member has been assigned, so a false return
 * still leaves the members changed. LoadFile reads the file, derives that folder and hands the
 * bytes to LoadFromBytes.
 */
#include "CDesk_Config.h"

#include <fstream>
#include <sstream>

#include "platform/profile.h"

namespace {

const char kSection[] = "desk";
const size_t kValueBuffer = 4096;

// Looks up szKey in section [desk] of the given bytes, with strDefault when the key is absent. The
// value is read with a buffer of kValueBuffer bytes.
std::string Text(std::string_view bytes, const char* szKey, const std::string& strDefault) {
  return platform::GetProfileStringFromBytes(bytes, kSection, szKey, strDefault.c_str(),
                                             kValueBuffer);
}

std::string Resolve(const std::string& strBaseDir, const std::string& strPath) {
  // Empty or absolute paths are returned unchanged, and so is any path when the base is empty.
  // With base "/etc/desk", "desk.db" becomes "/etc/desk/desk.db".
  if (strPath.empty() || strPath[0] == '/' || strBaseDir.empty()) return strPath;
  return strBaseDir + "/" + strPath;
}

bool InRange(int nValue, int nLow, int nHigh) { return nValue >= nLow && nValue <= nHigh; }

}  // namespace

std::vector<std::string> CDesk_Config::SplitList(const std::string& strText) {
  std::vector<std::string> items;
  std::stringstream in(strText);
  std::string item;
  // Items are trimmed of spaces and tabs only, and blank items are dropped. " a, ,b\t" yields "a"
  // and "b".
  while (std::getline(in, item, ',')) {
    const size_t b = item.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    const size_t e = item.find_last_not_of(" \t");
    items.push_back(item.substr(b, e - b + 1));
  }
  return items;
}

bool CDesk_Config::LoadFromBytes(std::string_view bytes, const std::string& strBaseDir,
                                 std::string& strError) {
  // Most keys default to the member's present value, so the initializers in the header act as
  // defaults. database, repeat_seconds and the other integers default to the literals given here.
  m_strPublicAddress = Text(bytes, "public_address", m_strPublicAddress);
  m_nPublicPort = platform::GetProfileIntFromBytes(bytes, kSection, "public_port", m_nPublicPort);
  m_strStaffAddress = Text(bytes, "staff_address", m_strStaffAddress);
  m_nStaffPort = platform::GetProfileIntFromBytes(bytes, kSection, "staff_port", m_nStaffPort);
  m_strDatabase = Text(bytes, "database", "sqlite:desk.db");
  m_strReportPage = Text(bytes, "report_page", m_strReportPage);
  m_strExitIpPage = Text(bytes, "exit_ip_page", m_strExitIpPage);
  m_strUpdateUrlPage = Text(bytes, "update_url_page", m_strUpdateUrlPage);
  m_strCommandListPage = Text(bytes, "command_list_page", m_strCommandListPage);
  m_vecCommandListUrls = SplitList(Text(bytes, "command_list_urls", ""));
  m_strCommandListKey = Text(bytes, "command_list_key", "");
  m_vecTrustedProxies = SplitList(Text(bytes, "trusted_proxies", ""));
  m_strAccountsFile = Resolve(strBaseDir, Text(bytes, "accounts_file", "accounts.txt"));
  m_strServersFile = Resolve(strBaseDir, Text(bytes, "servers_file", "servers.txt"));
  m_nRepeatSeconds = platform::GetProfileIntFromBytes(bytes, kSection, "repeat_seconds", 600);
  m_nPostsPerMinute = platform::GetProfileIntFromBytes(bytes, kSection, "posts_per_minute", 30);
  m_nWorkers = platform::GetProfileIntFromBytes(bytes, kSection, "workers", 16);
  m_nTimeZoneMinutes = platform::GetProfileIntFromBytes(bytes, kSection, "time_zone_minutes", 480);
  m_nSignInDelayMs = platform::GetProfileIntFromBytes(bytes, kSection, "signin_delay_ms", 1000);
  m_strWebFolder = Resolve(strBaseDir, Text(bytes, "web_folder", ""));

  const std::string strSqlite = "sqlite:";
  // Only the path after "sqlite:" is resolved, so "sqlite:desk.db" read from "/etc/desk/desk.ini"
  // becomes "sqlite:/etc/desk/desk.db". Any postgresql connection string passes through untouched.
  if (m_strDatabase.compare(0, strSqlite.size(), strSqlite) == 0) {
    m_strDatabase = strSqlite + Resolve(strBaseDir, m_strDatabase.substr(strSqlite.size()));
  }
  if (!InRange(m_nPublicPort, 0, 65535) || !InRange(m_nStaffPort, 0, 65535)) {
    strError = "public_port and staff_port must lie in 0..65535";
    return false;
  }
  // An empty key is accepted and leaves publishing off. A key that is present must hold at least
  // 32 bytes.
  if (!m_strCommandListKey.empty() && m_strCommandListKey.size() < 32) {
    strError = "command_list_key must hold at least 32 bytes";
    return false;
  }
  // The allowed ranges are workers 1..256, time zone -960..960 minutes, and sign-in delay 0..60000
  // ms. repeat_seconds may be 0, which the bench uses to count every report.
  if (m_nRepeatSeconds < 0 || m_nPostsPerMinute < 1 || !InRange(m_nWorkers, 1, 256) ||
      !InRange(m_nTimeZoneMinutes, -16 * 60, 16 * 60) || !InRange(m_nSignInDelayMs, 0, 60000)) {
    strError = "repeat_seconds, posts_per_minute, workers, time_zone_minutes or signin_delay_ms out of range";
    return false;
  }
  // Each page path must begin with '/'. An empty value therefore fails as well.
  for (const std::string* page : {&m_strReportPage, &m_strExitIpPage, &m_strUpdateUrlPage,
                                  &m_strCommandListPage}) {
    if (page->empty() || (*page)[0] != '/') {
      strError = "every *_page setting must start with '/'";
      return false;
    }
  }
  return true;
}

bool CDesk_Config::LoadFile(const std::string& strPath, std::string& strError) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) {
    strError = "cannot read " + strPath;
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  const size_t uSlash = strPath.rfind('/');
  // The base is everything before the last '/', so "/etc/desk/desk.ini" gives "/etc/desk" and a
  // bare "desk.ini" gives ".".
  const std::string strBase = uSlash == std::string::npos ? "." : strPath.substr(0, uSlash);
  return LoadFromBytes(bytes.str(), strBase, strError);
}
