/*
 * Stores reports, staff password hashes and published command lists in one SQLite file through the
 * SQLite C library. A single writing connection, guarded by m_WriteMutex, runs migrations, report
 * inserts and staff and command-list writes. Each read opens its own read-only connection and
 * closes it on return. Accept queues each sender's report, and whichever sender finds no write
 * under way writes a batch of up to kMaxBatch queued reports through WriteBatch and AcceptLocked.
 * Open must run before Migrate, and Migrate before Accept, because the insert and repeat-check
 * statements are prepared only at the end of Migrate.
 */
#include "CDesk_SqliteStore.h"

#include <sqlite3.h>

#include <memory>

#include "CDesk_Log.h"
#include "CDesk_ReportQuery.h"
#include "DeskMigrations.h"

namespace {

// How long a connection retries on a locked database before a statement fails with SQLITE_BUSY.
const int kBusyTimeoutMs = 5000;

// Lets unique_ptr finalize statements on every return path; SQLite treats finalizing a null
// statement as a no-op.
struct StmtCloser {
  void operator()(sqlite3_stmt* p) const { sqlite3_finalize(p); }
};
// Closes read connections on scope exit; closing a null handle is a no-op in SQLite.
struct DbCloser {
  void operator()(sqlite3* p) const { sqlite3_close_v2(p); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtCloser>;
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// A NULL column gives a null pointer and so an empty string; the length comes from
// sqlite3_column_bytes, read after the text call, so embedded zero bytes are kept.
std::string ColumnText(sqlite3_stmt* pStmt, int nColumn) {
  const unsigned char* p = sqlite3_column_text(pStmt, nColumn);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(pStmt, nColumn))
           : std::string();
}

// NULL and zero-length blobs both come back as an empty string.
std::string ColumnBlob(sqlite3_stmt* pStmt, int nColumn) {
  const void* p = sqlite3_column_blob(pStmt, nColumn);
  return p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(pStmt, nColumn))
           : std::string();
}

// The columns of CDesk_ReportQuery::ListColumns().
void ReadListRow(sqlite3_stmt* s, DeskReport& r) {
  // The indexes 0 to 15 must follow the order of CDesk_ReportQuery::ListColumns(); GetReport
  // appends raw_request as column 16 after them.
  r.nId = sqlite3_column_int64(s, 0);
  r.nReceivedMs = sqlite3_column_int64(s, 1);
  r.strAccount = ColumnText(s, 2);
  r.strQuestionType = ColumnText(s, 3);
  r.strServer = ColumnText(s, 4);
  r.strGroup = ColumnText(s, 5);
  r.strSegment = ColumnText(s, 6);
  r.strCarrier = ColumnText(s, 7);
  r.strExitIp = ColumnText(s, 8);
  r.nDelayMs = sqlite3_column_int(s, 9);
  r.nLossPct = sqlite3_column_int(s, 10);
  r.nQualityGrade = sqlite3_column_int(s, 11);
  r.nDelayGrade = sqlite3_column_int(s, 12);
  r.nLossGrade = sqlite3_column_int(s, 13);
  r.strDescription = ColumnText(s, 14);
  r.strReportText = ColumnText(s, 15);
}

}  // namespace

CDesk_SqliteStore::CDesk_SqliteStore(std::string strPath) : m_strPath(std::move(strPath)) {}

// Statements are finalized before the writer is closed because they belong to that connection; all
// three members may still be null if Open or Migrate never ran.
CDesk_SqliteStore::~CDesk_SqliteStore() {
  sqlite3_finalize(m_pInsert);
  sqlite3_finalize(m_pRecent);
  if (m_pWriter) sqlite3_close_v2(m_pWriter);
}

// Returns false so callers can write "return Fail(...)", "cond || Fail(...)" to log only on
// failure, or "Fail(...), DAR_FAILED" inside a comma expression.
bool CDesk_SqliteStore::Fail(sqlite3* pDb, const char* szWhat) {
  CDesk_Log::Error(std::string("sqlite ") + szWhat + ": " +
                   (pDb ? sqlite3_errmsg(pDb) : "no connection"));
  return false;
}

// SQLITE_OPEN_NOMUTEX drops SQLite's own locking, which holds up here only because the writer is
// used under m_WriteMutex and each read connection lives within one call.
sqlite3* CDesk_SqliteStore::OpenConnection(bool bReadOnly) {
  sqlite3* pDb = nullptr;
  const int nFlags = (bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                     SQLITE_OPEN_NOMUTEX;
  // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here after
  // its error has been logged.
  if (sqlite3_open_v2(m_strPath.c_str(), &pDb, nFlags, nullptr) != SQLITE_OK) {
    Fail(pDb, ("open " + m_strPath).c_str());
    sqlite3_close_v2(pDb);
    return nullptr;
  }
  sqlite3_busy_timeout(pDb, kBusyTimeoutMs);
  return pDb;
}

// The string may hold several statements separated by ';', which run in order until one fails; the
// error text SQLite allocates is freed after logging.
bool CDesk_SqliteStore::Exec(sqlite3* pDb, const char* szSql) {
  char* szError = nullptr;
  if (sqlite3_exec(pDb, szSql, nullptr, nullptr, &szError) != SQLITE_OK) {
    CDesk_Log::Error(std::string("sqlite: ") + (szError ? szError : "?"));
    sqlite3_free(szError);
    return false;
  }
  return true;
}

// Returns null on failure after logging; callers wrap the result in StmtPtr or check it before
// use.
sqlite3_stmt* CDesk_SqliteStore::Prepare(sqlite3* pDb, const std::string& strSql) {
  sqlite3_stmt* pStmt = nullptr;
  if (sqlite3_prepare_v2(pDb, strSql.c_str(), static_cast<int>(strSql.size()), &pStmt, nullptr) !=
      SQLITE_OK) {
    Fail(pDb, "prepare");
    return nullptr;
  }
  return pStmt;
}

// Parameters are numbered from 1, so vecParams[0] goes to the first '?'. SQLITE_TRANSIENT makes
// SQLite copy the text, so a temporary vector such as an initializer list is enough. It stops at
// the first bind that fails, without logging.
bool CDesk_SqliteStore::Bind(sqlite3_stmt* pStmt, const std::vector<DeskSqlParam>& vecParams) {
  for (size_t i = 0; i < vecParams.size(); ++i) {
    const DeskSqlParam& p = vecParams[i];
    const int n = static_cast<int>(i + 1);
    const int rc = p.bInteger ? sqlite3_bind_int64(pStmt, n, p.nValue)
                              : sqlite3_bind_text(pStmt, n, p.strValue.data(),
                                                  static_cast<int>(p.strValue.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Takes the write lock so that Open does not run while another member is using m_pWriter.
bool CDesk_SqliteStore::Open() {
  std::lock_guard<std::mutex> lock(m_WriteMutex);
  m_pWriter = OpenConnection(false);
  if (!m_pWriter) return false;
  // WAL lets the staff's reads run beside the writer; NORMAL synchronisation
  // in WAL mode keeps every committed report through a crash of the program
  // (only a power cut can lose the last commits).
  return Exec(m_pWriter, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

// Each migration whose version is missing from schema_migrations runs together with its record in
// one IMMEDIATE transaction, so a failure leaves neither. Versions already recorded are skipped,
// which makes a second run harmless.
bool CDesk_SqliteStore::Migrate() {
  std::lock_guard<std::mutex> lock(m_WriteMutex);
  if (!m_pWriter) return false;
  if (!Exec(m_pWriter, "CREATE TABLE IF NOT EXISTS schema_migrations "
                       "(version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL)")) {
    return false;
  }
  for (const DeskMigration& m : DeskSqliteMigrations()) {
    // A fresh check statement is prepared for each migration and finalized at the end of that
    // iteration.
    StmtPtr check(Prepare(m_pWriter, "SELECT 1 FROM schema_migrations WHERE version = ?"));
    if (!check) return false;
    sqlite3_bind_int(check.get(), 1, m.nVersion);
    if (sqlite3_step(check.get()) == SQLITE_ROW) continue;
    if (!Exec(m_pWriter, "BEGIN IMMEDIATE")) return false;
    // applied_ms is whole seconds times 1000, so its last three digits are always zero.
    const std::string strRecord = "INSERT INTO schema_migrations VALUES (" +
                                  std::to_string(m.nVersion) +
                                  ", CAST(strftime('%s','now') AS INTEGER) * 1000)";
    if (!Exec(m_pWriter, m.szSql) || !Exec(m_pWriter, strRecord.c_str())) {
      Exec(m_pWriter, "ROLLBACK");
      return false;
    }
    if (!Exec(m_pWriter, "COMMIT")) return false;
    CDesk_Log::Info("sqlite: schema migrated to version " + std::to_string(m.nVersion));
  }
  // The report statements are prepared only here, after the migrations have created their tables,
  // and any earlier ones are finalized first so that calling Migrate again does not leak them.
  sqlite3_finalize(m_pInsert);
  sqlite3_finalize(m_pRecent);
  m_pInsert = Prepare(m_pWriter, CDesk_ReportQuery::InsertReport());
  m_pRecent = Prepare(m_pWriter, CDesk_ReportQuery::RecentOfAccount());
  return m_pInsert && m_pRecent;
}

// pending lives on this sender's stack, and the queue holds its address. That is sound because the
// sender stays in the loop until a writer sets bDone.
EDeskAcceptResult CDesk_SqliteStore::Accept(const DeskReport& report, int64_t nRepeatMs,
                                            int64_t& nId) {
  PendingReport pending{&report, nRepeatMs, DAR_FAILED, 0, false};
  std::unique_lock<std::mutex> lock(m_QueueMutex);
  m_quePending.push_back(&pending);
  // The first sender that finds no commit under way writes everything that
  // waits, its own report among it; the others wait for their answer.
  while (!pending.bDone) {
    // The while loop also absorbs spurious wakeups. A sender whose report missed a batch finds
    // bDone still false and may become the next writer.
    if (m_bWriting) {
      m_QueueCond.wait(lock);
      continue;
    }
    m_bWriting = true;
    std::vector<PendingReport*> batch;
    // With more than kMaxBatch (256) reports queued, this sender's own report may fall outside the
    // batch, in which case it loops and writes again.
    while (!m_quePending.empty() && batch.size() < kMaxBatch) {
      batch.push_back(m_quePending.front());
      m_quePending.pop_front();
    }
    // The queue lock is released during the write so that new senders can queue up for the next
    // batch.
    lock.unlock();
    WriteBatch(batch);
    lock.lock();
    // bDone is set under the queue lock and followed by notify_all, so every waiter rechecks its
    // own flag, and one of those still pending takes the writer role.
    for (PendingReport* p : batch) p->bDone = true;
    m_bWriting = false;
    m_QueueCond.notify_all();
  }
  nId = pending.nId;
  return pending.eResult;
}

void CDesk_SqliteStore::WriteBatch(std::vector<PendingReport*>& vecBatch) {
  std::lock_guard<std::mutex> lock(m_WriteMutex);
  // Every result starts as failed, so a missing statement or a failed BEGIN answers the whole
  // batch with DAR_FAILED.
  for (PendingReport* p : vecBatch) p->eResult = DAR_FAILED;
  // BEGIN IMMEDIATE takes the write lock at the start rather than at the first insert.
  if (!m_pInsert || !m_pRecent || !Exec(m_pWriter, "BEGIN IMMEDIATE")) return;
  for (PendingReport* p : vecBatch) {
    // The savepoint confines each report's partial work: ROLLBACK TO undoes only that report, and
    // RELEASE is still needed afterwards to end the savepoint. If SAVEPOINT itself fails, the
    // remaining reports stay failed while the earlier ones are still committed.
    if (!Exec(m_pWriter, "SAVEPOINT report")) break;
    p->eResult = AcceptLocked(*p->pReport, p->nRepeatMs, p->nId);
    // Resetting both statements lets them be stepped again for the next report in the batch.
    sqlite3_reset(m_pRecent);
    sqlite3_reset(m_pInsert);
    if (p->eResult != DAR_ACCEPTED) Exec(m_pWriter, "ROLLBACK TO report");
    Exec(m_pWriter, "RELEASE report");
  }
  // A failed commit keeps none of the batch, so any accepted report becomes failed; repeated
  // reports keep their result.
  if (!Exec(m_pWriter, "COMMIT")) {
    Exec(m_pWriter, "ROLLBACK");
    for (PendingReport* p : vecBatch) {
      if (p->eResult == DAR_ACCEPTED) p->eResult = DAR_FAILED;
    }
  }
}

EDeskAcceptResult CDesk_SqliteStore::AcceptLocked(const DeskReport& r, int64_t nRepeatMs,
                                                  int64_t& nId) {
  // With a repeat window, the check looks for an earlier report of this account after the cutoff.
  // For example, received 1,000,000 ms with a window of 60,000 gives a cutoff of 940,000. A window
  // of zero or below skips the check.
  if (nRepeatMs > 0) {
    // SQLITE_STATIC makes SQLite use the report's bytes without copying, and the report stays
    // alive until its sender is answered.
    sqlite3_bind_text(m_pRecent, 1, r.strAccount.data(), static_cast<int>(r.strAccount.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(m_pRecent, 2, r.nReceivedMs - nRepeatMs);
    const int rc = sqlite3_step(m_pRecent);
    if (rc == SQLITE_ROW) return DAR_REPEATED;
    if (rc != SQLITE_DONE) return Fail(m_pWriter, "recent"), DAR_FAILED;
  }
  sqlite3_stmt* s = m_pInsert;
  const std::vector<DeskSqlParam> params = {
      DeskSqlParam::Int(r.nReceivedMs),    DeskSqlParam::Text(r.strAccount),
      DeskSqlParam::Text(r.strQuestionType), DeskSqlParam::Text(r.strServer),
      DeskSqlParam::Text(r.strGroup),      DeskSqlParam::Text(r.strSegment),
      DeskSqlParam::Text(r.strCarrier),    DeskSqlParam::Text(r.strExitIp),
      DeskSqlParam::Int(r.nDelayMs),       DeskSqlParam::Int(r.nLossPct),
      DeskSqlParam::Int(r.nQualityGrade),  DeskSqlParam::Int(r.nDelayGrade),
      DeskSqlParam::Int(r.nLossGrade),     DeskSqlParam::Text(r.strDescription),
      DeskSqlParam::Text(r.strReportText)};
  // The vector fills parameters 1 to 15 in the insert's order, and the raw upload is bound
  // separately as a blob at position 16.
  if (!Bind(s, params) ||
      sqlite3_bind_blob(s, 16, r.strRaw.data(), static_cast<int>(r.strRaw.size()), SQLITE_STATIC) !=
          SQLITE_OK) {
    return Fail(m_pWriter, "bind"), DAR_FAILED;
  }
  if (sqlite3_step(s) != SQLITE_DONE) return Fail(m_pWriter, "insert"), DAR_FAILED;
  // The new row id comes from the writer connection, the only one that inserts.
  nId = sqlite3_last_insert_rowid(m_pWriter);
  return DAR_ACCEPTED;
}

bool CDesk_SqliteStore::ListReports(const DeskReportFilter& filter, int64_t nOffset, int64_t nLimit,
                                    std::vector<DeskReport>& vecOut, int64_t& nTotal) {
  // The output is cleared first, but a step error part way through leaves the rows read so far in
  // vecOut.
  vecOut.clear();
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  // Both statements in one read transaction see the same snapshot.
  if (!Exec(db.get(), "BEGIN")) return false;
  const DeskSqlStatement count = CDesk_ReportQuery::Count(filter);
  StmtPtr c(Prepare(db.get(), count.strSql));
  if (!c || !Bind(c.get(), count.vecParams) || sqlite3_step(c.get()) != SQLITE_ROW) {
    return Fail(db.get(), "count");
  }
  nTotal = sqlite3_column_int64(c.get(), 0);
  const DeskSqlStatement list = CDesk_ReportQuery::List(filter, nOffset, nLimit);
  StmtPtr s(Prepare(db.get(), list.strSql));
  if (!s || !Bind(s.get(), list.vecParams)) return Fail(db.get(), "list");
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    vecOut.emplace_back();
    ReadListRow(s.get(), vecOut.back());
  }
  // Any step result other than SQLITE_DONE is logged and reported as failure.
  return rc == SQLITE_DONE || Fail(db.get(), "list");
}

// A missing id returns false without a log line, just like an error on the first step.
bool CDesk_SqliteStore::GetReport(int64_t nId, DeskReport& out) {
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  StmtPtr s(Prepare(db.get(), std::string("SELECT ") + CDesk_ReportQuery::ListColumns() +
                                  ", raw_request FROM reports WHERE id = ?"));
  if (!s) return false;
  sqlite3_bind_int64(s.get(), 1, nId);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
  ReadListRow(s.get(), out);
  out.strRaw = ColumnBlob(s.get(), 16);
  return true;
}

bool CDesk_SqliteStore::CountReports(int64_t& nCount) {
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  StmtPtr s(Prepare(db.get(), "SELECT COUNT(*) FROM reports"));
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return Fail(db.get(), "count");
  nCount = sqlite3_column_int64(s.get(), 0);
  return true;
}

// Columns: 0 key, 1 bucket start, 2 report count, 3 average delay, 4 average loss, 5 count of poor
// reports.
bool CDesk_SqliteStore::Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey,
                                 int64_t nBucketMs, int64_t nZoneMs,
                                 std::vector<DeskOverviewPoint>& vecOut) {
  vecOut.clear();
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  const DeskSqlStatement q = CDesk_ReportQuery::Overview(filter, eKey, nBucketMs, nZoneMs);
  StmtPtr s(Prepare(db.get(), q.strSql));
  if (!s || !Bind(s.get(), q.vecParams)) return Fail(db.get(), "overview");
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    DeskOverviewPoint p;
    p.strKey = ColumnText(s.get(), 0);
    p.nBucketMs = sqlite3_column_int64(s.get(), 1);
    p.nReports = sqlite3_column_int64(s.get(), 2);
    // An average over no values is NULL, for which sqlite3_column_double gives 0.0, so the flags
    // tell "no data" apart from a real zero.
    p.bHaveDelay = sqlite3_column_type(s.get(), 3) != SQLITE_NULL;
    p.dAvgDelayMs = sqlite3_column_double(s.get(), 3);
    p.bHaveLoss = sqlite3_column_type(s.get(), 4) != SQLITE_NULL;
    p.dAvgLossPct = sqlite3_column_double(s.get(), 4);
    // The share is poor reports over all reports in the bucket; for example, 3 of 12 gives 0.25. A
    // zero count gives 0.0 instead of dividing by zero.
    p.dPoorShare = p.nReports ? sqlite3_column_int64(s.get(), 5) / double(p.nReports) : 0.0;
    vecOut.push_back(std::move(p));
  }
  return rc == SQLITE_DONE || Fail(db.get(), "overview");
}

// Upsert: a new name adds a row and an existing name gets the new hash. The write runs in
// autocommit on the writer, under the same lock that WriteBatch holds.
bool CDesk_SqliteStore::PutStaff(const std::string& strName, const std::string& strHash) {
  std::lock_guard<std::mutex> lock(m_WriteMutex);
  StmtPtr s(Prepare(m_pWriter, "INSERT INTO staff (name, pw_hash) VALUES (?, ?) "
                               "ON CONFLICT (name) DO UPDATE SET pw_hash = excluded.pw_hash"));
  if (!s || !Bind(s.get(), {DeskSqlParam::Text(strName), DeskSqlParam::Text(strHash)})) return false;
  return sqlite3_step(s.get()) == SQLITE_DONE || Fail(m_pWriter, "staff");
}

// An unknown name returns false with no log line.
bool CDesk_SqliteStore::GetStaffHash(const std::string& strName, std::string& strHash) {
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  StmtPtr s(Prepare(db.get(), "SELECT pw_hash FROM staff WHERE name = ?"));
  if (!s || !Bind(s.get(), {DeskSqlParam::Text(strName)})) return false;
  if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
  strHash = ColumnText(s.get(), 0);
  return true;
}

// Each publish adds a new row and leaves earlier lists in place; LatestCommandList takes the one
// with the highest id.
bool CDesk_SqliteStore::PublishCommandList(const std::string& strXml, const std::string& strSealed,
                                           const std::string& strBy, int64_t nAtMs) {
  std::lock_guard<std::mutex> lock(m_WriteMutex);
  StmtPtr s(Prepare(m_pWriter, "INSERT INTO command_lists (published_ms, published_by, xml, sealed) "
                               "VALUES (?, ?, ?, ?)"));
  if (!s || !Bind(s.get(), {DeskSqlParam::Int(nAtMs), DeskSqlParam::Text(strBy),
                            DeskSqlParam::Text(strXml)})) {
    return false;
  }
  // The sealed bytes go in as a blob rather than text; SQLITE_STATIC is enough because the step
  // runs before strSealed goes out of scope.
  sqlite3_bind_blob(s.get(), 4, strSealed.data(), static_cast<int>(strSealed.size()), SQLITE_STATIC);
  return sqlite3_step(s.get()) == SQLITE_DONE || Fail(m_pWriter, "publish");
}

bool CDesk_SqliteStore::LatestCommandList(std::string& strXml, std::string& strSealed) {
  DbPtr db(OpenConnection(true));
  if (!db) return false;
  StmtPtr s(Prepare(db.get(), "SELECT xml, sealed FROM command_lists ORDER BY id DESC LIMIT 1"));
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return false;
  strXml = ColumnText(s.get(), 0);
  strSealed = ColumnBlob(s.get(), 1);
  return true;
}
