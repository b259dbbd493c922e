// Where the desk keeps reports, staff accounts and the published command
// list. Two implementations share one schema: SQLite (one file) and
// PostgreSQL. Every call is safe from several threads; failures are return
// values with the reason in a log line, never exceptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeskTypes.h"

enum EDeskAcceptResult : int {
  DAR_ACCEPTED = 0,
  DAR_REPEATED = 1,  // the account had a report accepted within the repeat interval
  DAR_FAILED = 2,    // the database failed; nothing was written
};

class IDesk_ReportStore {
 public:
  virtual ~IDesk_ReportStore() = default;

  // Brings the schema up to the newest migration.
  virtual bool Migrate() = 0;

  // Stores the report unless the same account had one accepted less than
  // nRepeatMs before report.nReceivedMs; the check and the write are one
  // transaction. nId receives the new report's number.
  virtual EDeskAcceptResult Accept(const DeskReport& report, int64_t nRepeatMs, int64_t& nId) = 0;

  // The reports matching the filter, newest first, without their raw bytes.
  virtual bool ListReports(const DeskReportFilter& filter, int64_t nOffset, int64_t nLimit,
                           std::vector<DeskReport>& vecOut, int64_t& nTotal) = 0;
  // One report with its raw bytes; false when it does not exist or on failure.
  virtual bool GetReport(int64_t nId, DeskReport& out) = 0;
  virtual bool CountReports(int64_t& nCount) = 0;

  // The overview series by carrier or group, in buckets of nBucketMs that
  // start at the staff's midnight (nZoneMs east of UTC).
  virtual bool Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey, int64_t nBucketMs,
                        int64_t nZoneMs, std::vector<DeskOverviewPoint>& vecOut) = 0;

  // Staff accounts: a name and its password hash (Argon2id string).
  virtual bool PutStaff(const std::string& strName, const std::string& strHash) = 0;
  // False when the name is unknown or on failure.
  virtual bool GetStaffHash(const std::string& strName, std::string& strHash) = 0;

  // The command list: its plain XML and the sealed container served to the
  // tool. The newest publication is the one served.
  virtual bool PublishCommandList(const std::string& strXml, const std::string& strSealed,
                                  const std::string& strBy, int64_t nAtMs) = 0;
  // False when none was published yet or on failure.
  virtual bool LatestCommandList(std::string& strXml, std::string& strSealed) = 0;
};
