/*
 * Supplies the SQL texts and builds filtered statements for listing, counting and overviews of
 * stored reports. AppendWhere appends one condition per set filter field and pushes its parameter
 * in step, so every '?' in the text and its entry in vecParams stay in the same order. Callers
 * push any parameters whose placeholders come before the WHERE clause first, and those after it
 * last.
 */
#include "CDesk_ReportQuery.h"

const char* CDesk_ReportQuery::ListColumns() {
  return "id, received_ms, account, question_type, server, group_name, segment, carrier, exit_ip, "
         "delay_ms, loss_pct, quality_grade, delay_grade, loss_grade, description, report_text";
}

const char* CDesk_ReportQuery::InsertReport() {
  return "INSERT INTO reports (received_ms, account, question_type, server, group_name, segment, "
         "carrier, exit_ip, delay_ms, loss_pct, quality_grade, delay_grade, loss_grade, "
         "description, report_text, raw_request) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

const char* CDesk_ReportQuery::RecentOfAccount() {
  return "SELECT 1 FROM reports WHERE account = ? AND received_ms > ? LIMIT 1";
}

void CDesk_ReportQuery::AppendWhere(const DeskReportFilter& filter, DeskSqlStatement& statement) {
  std::string& sql = statement.strSql;
  auto& params = statement.vecParams;
  const char* szJoin = " WHERE ";
  // The first condition gets " WHERE ", each later one " AND ".
  auto add = [&](const char* szCondition, DeskSqlParam param) {
    sql += szJoin;
    sql += szCondition;
    params.push_back(std::move(param));
    szJoin = " AND ";
  };
  // A zero time or empty text means no condition on that column. With no field set, there is no
  // WHERE at all.
  if (filter.nFromMs > 0) add("received_ms >= ?", DeskSqlParam::Int(filter.nFromMs));
  if (filter.nToMs > 0) add("received_ms < ?", DeskSqlParam::Int(filter.nToMs));
  if (!filter.strGroup.empty()) add("group_name = ?", DeskSqlParam::Text(filter.strGroup));
  if (!filter.strServer.empty()) add("server = ?", DeskSqlParam::Text(filter.strServer));
  if (!filter.strCarrier.empty()) add("carrier = ?", DeskSqlParam::Text(filter.strCarrier));
  if (!filter.strAccount.empty()) add("account = ?", DeskSqlParam::Text(filter.strAccount));
  if (filter.nQualityGrade != DG_NONE) add("quality_grade = ?", DeskSqlParam::Int(filter.nQualityGrade));
}

DeskSqlStatement CDesk_ReportQuery::List(const DeskReportFilter& filter, int64_t nOffset,
                                         int64_t nLimit) {
  DeskSqlStatement statement;
  statement.strSql = std::string("SELECT ") + ListColumns() + " FROM reports";
  AppendWhere(filter, statement);
  statement.strSql += " ORDER BY id DESC LIMIT ? OFFSET ?";
  // Pushed after the filter's parameters, limit first, to match "LIMIT ? OFFSET ?".
  statement.vecParams.push_back(DeskSqlParam::Int(nLimit));
  statement.vecParams.push_back(DeskSqlParam::Int(nOffset));
  return statement;
}

DeskSqlStatement CDesk_ReportQuery::Count(const DeskReportFilter& filter) {
  DeskSqlStatement statement;
  statement.strSql = "SELECT COUNT(*) FROM reports";
  AppendWhere(filter, statement);
  return statement;
}

DeskSqlStatement CDesk_ReportQuery::Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey,
                                             int64_t nBucketMs, int64_t nZoneMs) {
  const char* szKey = eKey == DOK_GROUP ? "group_name" : "carrier";
  DeskSqlStatement statement;
  // Bucket start: shift into local time, cut down to a whole bucket, shift back. Example:
  // received_ms 100,000,000 with zone 28,800,000 and bucket 86,400,000 gives 128,800,000 /
  // 86,400,000 = 1, so the result is 86,400,000 − 28,800,000 = 57,600,000. AVG skips the NULL that
  // a negative figure yields, so unread figures stay out of the averages.
  statement.strSql = std::string("SELECT ") + szKey +
                     ", ((received_ms + ?) / ?) * ? - ?, COUNT(*), "
                     "AVG(CASE WHEN delay_ms >= 0 THEN delay_ms END), "
                     "AVG(CASE WHEN loss_pct >= 0 THEN loss_pct END), "
                     "SUM(CASE WHEN quality_grade = 2 THEN 1 ELSE 0 END) FROM reports";
  // These four are pushed before AppendWhere because their placeholders come before the WHERE
  // clause in the text.
  statement.vecParams.push_back(DeskSqlParam::Int(nZoneMs));
  statement.vecParams.push_back(DeskSqlParam::Int(nBucketMs));
  statement.vecParams.push_back(DeskSqlParam::Int(nBucketMs));
  statement.vecParams.push_back(DeskSqlParam::Int(nZoneMs));
  AppendWhere(filter, statement);
  statement.strSql += " GROUP BY 1, 2 ORDER BY 2, 1";
  return statement;
}

std::string CDesk_ReportQuery::Numbered(const std::string& strSql) {
  std::string out;
  out.reserve(strSql.size() + 16);
  int n = 0;
  for (char c : strSql) {
    // Counts every '?', so the texts must hold no '?' other than placeholders. Example: "a = ? AND
    // b < ?" becomes "a = $1 AND b < $2".
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}
