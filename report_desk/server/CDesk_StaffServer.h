// The staff's web page (cpp-httplib): sign-in, the report list with its
// filters and paging, a report's page and raw bytes, the CSV export, the
// overview and its figures, and the command list editor. Every page but the
// sign-in needs a session cookie (HttpOnly, SameSite=Strict); every change
// (sign-in, sign-out, publishing) carries a CSRF token.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "CDesk_CommandPublisher.h"
#include "CDesk_Config.h"
#include "CDesk_StaffPages.h"
#include "CDesk_StaffSessions.h"
#include "CDesk_TimeText.h"
#include "IDesk_ReportStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class CDesk_StaffServer {
 public:
  static constexpr int64_t kPageSize = 50;
  static constexpr int64_t kMaxExportRows = 200000;

  CDesk_StaffServer(const CDesk_Config& config, IDesk_ReportStore& store, CDesk_CommandPublisher& publisher);
  ~CDesk_StaffServer();

  bool Start(const std::string& strAddress, int nPort, std::string& strError);
  void Stop();
  int Port() const { return m_nPort; }

 private:
  void Routes();
  // The session of the request; false (and the answer set) without one.
  bool SignedIn(const httplib::Request& req, httplib::Response& res, CDesk_StaffSessions::Session& session);
  bool CsrfMatches(const httplib::Request& req, const CDesk_StaffSessions::Session& session);
  // Reads the filter fields; false with strError on a value it cannot take.
  bool ReadFilter(const httplib::Request& req, CDesk_StaffPages::FilterForm& form,
                  DeskReportFilter& filter, std::string& strError);

  void GetLogin(const httplib::Request& req, httplib::Response& res);
  void PostLogin(const httplib::Request& req, httplib::Response& res);
  void PostLogout(const httplib::Request& req, httplib::Response& res);
  void GetReports(const httplib::Request& req, httplib::Response& res);
  void GetReportsCsv(const httplib::Request& req, httplib::Response& res);
  void GetReport(const httplib::Request& req, httplib::Response& res, bool bRaw);
  void GetCommands(const httplib::Request& req, httplib::Response& res);
  void PostCommands(const httplib::Request& req, httplib::Response& res);
  void GetOverview(const httplib::Request& req, httplib::Response& res);
  void GetOverviewJson(const httplib::Request& req, httplib::Response& res);
  void GetStatic(const httplib::Request& req, httplib::Response& res);

  const CDesk_Config& m_Config;
  IDesk_ReportStore& m_Store;
  CDesk_CommandPublisher& m_Publisher;
  CDesk_StaffSessions m_Sessions;
  CDesk_TimeText m_Time;
  std::unique_ptr<httplib::Server> m_pServer;
  std::thread m_Thread;
  int m_nPort = 0;
};
