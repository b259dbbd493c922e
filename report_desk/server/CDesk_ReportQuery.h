// The SQL both stores run, built from fixed text and '?' placeholders only:
// every value of a filter travels as a bound parameter, and the column an
// overview groups by is picked from a fixed list by an enumeration. The
// PostgreSQL store numbers the placeholders ($1, $2, ...) with Numbered().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeskTypes.h"

struct DeskSqlParam {
  bool bInteger;
  int64_t nValue;
  std::string strValue;

  static DeskSqlParam Int(int64_t n) { return DeskSqlParam{true, n, std::string()}; }
  static DeskSqlParam Text(const std::string& s) { return DeskSqlParam{false, 0, s}; }
};

struct DeskSqlStatement {
  std::string strSql;
  std::vector<DeskSqlParam> vecParams;
};

class CDesk_ReportQuery {
 public:
  // The columns of a report without its raw bytes, in DeskReport order; the
  // readers of both stores take them in this order.
  static const char* ListColumns();

  static DeskSqlStatement List(const DeskReportFilter& filter, int64_t nOffset, int64_t nLimit);
  static DeskSqlStatement Count(const DeskReportFilter& filter);
  // Columns: key, bucket start, reports, average delay, average loss, poor reports.
  // Buckets start at whole multiples of nBucketMs in the staff's zone
  // (nZoneMs east of UTC), so days begin at the staff's midnight.
  static DeskSqlStatement Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey,
                                   int64_t nBucketMs, int64_t nZoneMs);
  static const char* InsertReport();
  static const char* RecentOfAccount();

  // "?" -> "$1", "$2", ... for PostgreSQL.
  static std::string Numbered(const std::string& strSql);

 private:
  static void AppendWhere(const DeskReportFilter& filter, DeskSqlStatement& statement);
};
