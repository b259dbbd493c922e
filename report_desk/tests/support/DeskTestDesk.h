// One desk for one test: a temporary folder with its configuration, accounts
// and servers, the store (SQLite in the folder, or the PostgreSQL that
// KORU_DESK_PG names, emptied first), both listeners on free loopback ports,
// and clients for the tool's side and the staff page.
#pragma once

#include <memory>
#include <gtest/gtest.h>

#include <string>

#include "CDesk_Desk.h"

namespace httplib {
class Client;
}

struct DeskToolFields {
  std::string strUserName = "koru_player";
  std::string strServerName = "一区";
  std::string strNetType = "电信";
  std::string strDescription = "晚上八点以后很卡";
  std::string strCheckContent =
      "网络质量: 良好\r\n网络延迟: 低 35毫秒\r\n丢包率: 低 0%\r\n\r\nPING 127.0.0.1\r\n";
};

class DeskTestDesk {
 public:
  static const char kStaffName[];
  static const char kStaffPassword[];
  static const char kCommandKey[];

  // strDatabase: "sqlite" or "postgresql"; strExtraConfig: more "key=value"
  // lines for the [desk] section (they win over the defaults).
  explicit DeskTestDesk(const std::string& strDatabase, const std::string& strExtraConfig = "");
  ~DeskTestDesk();

  // False (with a test failure) when the desk did not start.
  bool Ok() const { return m_bOk; }
  CDesk_Desk& Desk() { return *m_pDesk; }
  const std::string& Folder() const { return m_strFolder; }

  // Sends bytes to the tool's side as one connection and returns all that
  // comes back until the desk closes it; bEndSending closes the sending side
  // after the bytes, as a client that gives up would.
  std::string Send(const std::string& strRequest, bool bEndSending = false);
  // The request the tool itself builds for these fields (its own code).
  static std::string ToolRequest(const DeskToolFields& fields, const std::string& strPage = "/netcheck/report.asp");
  // Sends the tool's request and reads {ret=N} as the tool reads it; returns
  // N, or -100 when the reply holds none.
  int Upload(const DeskToolFields& fields);

  std::unique_ptr<httplib::Client> StaffClient();
  // Signs the staff account in; returns the session cookie ("desk_session=...").
  std::string SignIn(httplib::Client& client);
  // The CSRF token of a page.
  static std::string CsrfOf(const std::string& strPage);

  // True when the PostgreSQL tests can run (KORU_DESK_PG is set).
  static bool HavePostgres();

 private:
  std::string m_strFolder;
  std::unique_ptr<CDesk_Desk> m_pDesk;
  bool m_bOk = false;
};

// The database kinds the HTTP tests run against.
std::string DeskKindName(const ::testing::TestParamInfo<std::string>& info);
