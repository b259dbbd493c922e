// The store in one SQLite file in WAL mode: one connection writes, and each
// read opens its own connection, which WAL lets run beside the writer.
// Reports that arrive while a commit is under way are written together in the
// next transaction (group commit), each inside a savepoint of its own: a
// report that fails leaves the others, a commit that fails leaves none, and
// every sender is answered only after its report's commit.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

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
  static constexpr size_t kMaxBatch = 256;

  struct PendingReport {
    const DeskReport* pReport;
    int64_t nRepeatMs;
    EDeskAcceptResult eResult;
    int64_t nId;
    bool bDone;
  };
  // Writes a batch in one transaction; sets each one's result.
  void WriteBatch(std::vector<PendingReport*>& vecBatch);

  sqlite3* OpenConnection(bool bReadOnly);
  bool Exec(sqlite3* pDb, const char* szSql);
  bool Fail(sqlite3* pDb, const char* szWhat);
  sqlite3_stmt* Prepare(sqlite3* pDb, const std::string& strSql);
  bool Bind(sqlite3_stmt* pStmt, const std::vector<struct DeskSqlParam>& vecParams);
  EDeskAcceptResult AcceptLocked(const DeskReport& report, int64_t nRepeatMs, int64_t& nId);

  std::string m_strPath;
  std::mutex m_WriteMutex;
  std::mutex m_QueueMutex;  // guards m_quePending and m_bWriting
  std::condition_variable m_QueueCond;
  std::deque<PendingReport*> m_quePending;
  bool m_bWriting = false;
  sqlite3* m_pWriter = nullptr;
  sqlite3_stmt* m_pInsert = nullptr;
  sqlite3_stmt* m_pRecent = nullptr;
};
