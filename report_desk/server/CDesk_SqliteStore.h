// The store in one SQLite file in WAL mode: one connection writes (behind a
// mutex, each report its own transaction, so a failure leaves nothing half
// written), and each read opens its own connection, which WAL lets run beside
// the writer.
#pragma once

#include <mutex>
#include <string>

#include "IDesk_ReportStore.h"

struct sqlite3;
struct sqlite3_stmt;

class CDesk_SqliteStore : public IDesk_ReportStore {
 public:
  explicit CDesk_SqliteStore(std::string strPath);
  ~CDesk_SqliteStore() override;

  // Opens the writing connection; false with a log line on failure.
  bool Open();

  bool Migrate() override;
  EDeskAcceptResult Accept(const DeskReport& report, int64_t nRepeatMs, int64_t& nId) override;
  bool ListReports(const DeskReportFilter& filter, int64_t nOffset, int64_t nLimit,
                   std::vector<DeskReport>& vecOut, int64_t& nTotal) override;
  bool GetReport(int64_t nId, DeskReport& out) override;
  bool CountReports(int64_t& nCount) override;
  bool Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey, int64_t nBucketMs,
                int64_t nZoneMs, std::vector<DeskOverviewPoint>& vecOut) override;
  bool PutStaff(const std::string& strName, const std::string& strHash) override;
  bool GetStaffHash(const std::string& strName, std::string& strHash) override;
  bool PublishCommandList(const std::string& strXml, const std::string& strSealed,
                          const std::string& strBy, int64_t nAtMs) override;
  bool LatestCommandList(std::string& strXml, std::string& strSealed) override;

 private:
  sqlite3* OpenConnection(bool bReadOnly);
  bool Exec(sqlite3* pDb, const char* szSql);
  bool Fail(sqlite3* pDb, const char* szWhat);
  sqlite3_stmt* Prepare(sqlite3* pDb, const std::string& strSql);
  bool Bind(sqlite3_stmt* pStmt, const std::vector<struct DeskSqlParam>& vecParams);
  EDeskAcceptResult AcceptLocked(const DeskReport& report, int64_t nRepeatMs, int64_t& nId);

  std::string m_strPath;
  std::mutex m_WriteMutex;
  sqlite3* m_pWriter = nullptr;
  sqlite3_stmt* m_pInsert = nullptr;
  sqlite3_stmt* m_pRecent = nullptr;
};
