// The desk's settings, read from its configuration file: an ini file with one
// section [desk] (the project's ini reader). Relative paths are taken from the
// file's own folder. The command list key lives only here, never in the
// program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDesk_Config {
 public:
  // Where the tool's side listens (report page, exit-IP page, command list).
  std::string m_strPublicAddress = "127.0.0.1";
  int m_nPublicPort = 18081;
  // Where the staff's web page listens.
  std::string m_strStaffAddress = "127.0.0.1";
  int m_nStaffPort = 18090;
  // "sqlite:<path>" or "postgresql:<libpq connection string>".
  std::string m_strDatabase;

  std::string m_strReportPage = "/netcheck/report.asp";
  std::string m_strExitIpPage = "/ip2city.asp";
  std::string m_strUpdateUrlPage = "/patch/update_url.xml";
  std::string m_strCommandListPage = "/netcheck/net_check.xml";
  // The addresses written into update_url.xml, in order (mirrors).
  std::vector<std::string> m_vecCommandListUrls;
  std::string m_strCommandListKey;  // at least 32 bytes; empty: no publishing

  // Peers whose X-Forwarded-For is believed.
  std::vector<std::string> m_vecTrustedProxies;
  std::string m_strAccountsFile;
  std::string m_strServersFile;
  int64_t m_nRepeatSeconds = 600;
  int m_nPostsPerMinute = 30;
  int m_nWorkers = 16;
  int m_nTimeZoneMinutes = 480;  // the staff page shows and reads times in this zone
  int m_nSignInDelayMs = 1000;   // added to every failed sign-in
  std::string m_strWebFolder;    // the staff page's scripts and styles

  // Reads the settings from the text of a configuration file; relative paths
  // are resolved against strBaseDir. False with strError on a bad value.
  bool LoadFromBytes(std::string_view bytes, const std::string& strBaseDir, std::string& strError);
  bool LoadFile(const std::string& strPath, std::string& strError);

  // Splits "a, b ,c" into its non-empty items.
  static std::vector<std::string> SplitList(const std::string& strText);
};
