// The store in PostgreSQL (libpqxx), the option for an operator who outgrows
// one machine: the same tables and migrations as the SQLite store. A small
// pool of connections serves the threads; the repeat check and the insert of
// a report are one transaction under a lock on the account, so desks on
// several machines sharing the database still keep the ten-minute rule.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

#include "IDesk_ReportStore.h"

class CDesk_PgStore : public IDesk_ReportStore {
 public:
  static constexpr size_t kPoolSize = 8;

  explicit CDesk_PgStore(std::string strConnection);
  ~CDesk_PgStore() override;

  // Opens the first connection; false with a log line on failure.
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
  class Lease;
  // A connection of the pool, opened on demand; nullptr when none can be
  // opened. Give() puts it back (a broken one is dropped).
  std::unique_ptr<pqxx::connection> Take();
  void Give(std::unique_ptr<pqxx::connection> pConnection);

  std::string m_strConnection;
  std::mutex m_Mutex;
  std::condition_variable m_Cond;
  std::vector<std::unique_ptr<pqxx::connection>> m_vecIdle;
  size_t m_uOpen = 0;
};
