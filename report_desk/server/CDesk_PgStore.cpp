/*
 * Implements the report store on PostgreSQL through a pool of at most kPoolSize connections. Each
 * method borrows a connection with a Lease for the length of one call and runs one transaction on
 * it. A database exception is logged by Fail, and the method returns false, or DAR_FAILED for
 * Accept. An uncommitted pqxx transaction is aborted when it goes out of scope, so every early
 * return rolls back.
 */
#include "CDesk_PgStore.h"

#include <pqxx/pqxx>

#include "CDesk_Log.h"
#include "CDesk_ReportQuery.h"
#include "DeskMigrations.h"

namespace {

// Sends every parameter as text; an integer parameter 42 becomes "42".
std::vector<std::string> TextParams(const std::vector<DeskSqlParam>& vecParams) {
  std::vector<std::string> out;
  out.reserve(vecParams.size());
  for (const DeskSqlParam& p : vecParams) out.push_back(p.bInteger ? std::to_string(p.nValue) : p.strValue);
  return out;
}

// Every statement built by CDesk_ReportQuery goes through Numbered before it runs, like the other
// report queries here.
pqxx::result Run(pqxx::transaction_base& t, const DeskSqlStatement& s) {
  const std::vector<std::string> params = TextParams(s.vecParams);
  return t.exec_params(CDesk_ReportQuery::Numbered(s.strSql), pqxx::prepare::make_dynamic_params(params));
}

// Column order is fixed: GetReport selects ListColumns() followed by raw_request and reads that
// column as index 16, so ListColumns must yield these 16 columns in this order.
void ReadListRow(const pqxx::row& row, DeskReport& r) {
  r.nId = row[0].as<int64_t>();
  r.nReceivedMs = row[1].as<int64_t>();
  r.strAccount = row[2].as<std::string>();
  r.strQuestionType = row[3].as<std::string>();
  r.strServer = row[4].as<std::string>();
  r.strGroup = row[5].as<std::string>();
  r.strSegment = row[6].as<std::string>();
  r.strCarrier = row[7].as<std::string>();
  r.strExitIp = row[8].as<std::string>();
  r.nDelayMs = row[9].as<int>();
  r.nLossPct = row[10].as<int>();
  r.nQualityGrade = row[11].as<int>();
  r.nDelayGrade = row[12].as<int>();
  r.nLossGrade = row[13].as<int>();
  r.strDescription = row[14].as<std::string>();
  r.strReportText = row[15].as<std::string>();
}

// Always returns false, so a caller can return its result directly.
bool Fail(const char* szWhat, const std::exception& e) {
  CDesk_Log::Error(std::string("postgresql ") + szWhat + ": " + e.what());
  return false;
}

}  // namespace

// Borrows a connection for one call and gives it back, dropping it when the
// call found it broken.
class CDesk_PgStore::Lease {
 public:
  // Take may return nullptr, and each method checks Get() before using it.
  explicit Lease(CDesk_PgStore& store) : m_Store(store), m_pConnection(store.Take()) {}
  ~Lease() {
    if (m_pConnection) m_Store.Give(std::move(m_pConnection));
  }
  pqxx::connection* Get() { return m_pConnection.get(); }

 private:
  CDesk_PgStore& m_Store;
  std::unique_ptr<pqxx::connection> m_pConnection;
};

CDesk_PgStore::CDesk_PgStore(std::string strConnection) : m_strConnection(std::move(strConnection)) {}

CDesk_PgStore::~CDesk_PgStore() = default;

// Waits until a connection is idle or fewer than kPoolSize are open. An idle connection is reused
// first.
std::unique_ptr<pqxx::connection> CDesk_PgStore::Take() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Cond.wait(lock, [this] { return !m_vecIdle.empty() || m_uOpen < kPoolSize; });
  if (!m_vecIdle.empty()) {
    auto p = std::move(m_vecIdle.back());
    m_vecIdle.pop_back();
    return p;
  }
  // The slot is counted while still holding the lock, so other takers see the pool as full during
  // the slow connect done without the lock.
  ++m_uOpen;
  lock.unlock();
  try {
    return std::make_unique<pqxx::connection>(m_strConnection);
  } catch (const std::exception& e) {
    Fail("connect", e);
    // A failed connect frees its slot and wakes one waiter, who can then try again.
    std::lock_guard<std::mutex> relock(m_Mutex);
    --m_uOpen;
    m_Cond.notify_one();
    return nullptr;
  }
}

// A connection the call found closed is dropped and its slot freed; either way, one waiter is
// woken.
void CDesk_PgStore::Give(std::unique_ptr<pqxx::connection> pConnection) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (pConnection->is_open()) {
    m_vecIdle.push_back(std::move(pConnection));
  } else {
    --m_uOpen;
  }
  m_Cond.notify_one();
}

// Opens one connection, and the Lease returns it to the idle list, so the pool starts with one
// ready connection.
bool CDesk_PgStore::Open() {
  Lease lease(*this);
  return lease.Get() != nullptr;
}

// Runs all pending migrations in one transaction. Each version already in schema_migrations is
// skipped, and a failure in any of them rolls back the whole batch.
bool CDesk_PgStore::Migrate() {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::work t(*lease.Get());
    // One desk migrates at a time, whoever starts first.
    t.exec("SELECT pg_advisory_xact_lock(7302431)");
    t.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
    for (const DeskMigration& m : DeskPostgresMigrations()) {
      if (!t.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", m.nVersion).empty()) continue;
      t.exec(m.szSql);
      t.exec_params("INSERT INTO schema_migrations VALUES ($1, (extract(epoch from now()) * 1000)::bigint)", m.nVersion);
      CDesk_Log::Info("postgresql: schema migrated to version " + std::to_string(m.nVersion));
    }
    t.commit();
    return true;
  } catch (const std::exception& e) {
    return Fail("migrate", e);
  }
}

// With nRepeatMs > 0, a lock on the account's hash makes the repeat check and the insert of two
// posts for the same account run one after the other. For example, a post at 1000000000 ms with a
// 600000 ms window looks for the account's reports from 999400000 ms on.
EDeskAcceptResult CDesk_PgStore::Accept(const DeskReport& r, int64_t nRepeatMs, int64_t& nId) {
  Lease lease(*this);
  if (!lease.Get()) return DAR_FAILED;
  try {
    pqxx::work t(*lease.Get());
    if (nRepeatMs > 0) {
      t.exec_params("SELECT pg_advisory_xact_lock(hashtext($1))", r.strAccount);
      if (!t.exec_params(CDesk_ReportQuery::Numbered(CDesk_ReportQuery::RecentOfAccount()), r.strAccount,
                         r.nReceivedMs - nRepeatMs).empty()) {
        return DAR_REPEATED;  // the transaction is rolled back as it goes
      }
    }
    const pqxx::binarystring raw(r.strRaw);
    // The parameter order must match the columns of InsertReport. The raw request goes in as
    // binary so any bytes survive.
    const pqxx::result res = t.exec_params(
        CDesk_ReportQuery::Numbered(CDesk_ReportQuery::InsertReport()) + " RETURNING id", r.nReceivedMs,
        r.strAccount, r.strQuestionType, r.strServer, r.strGroup, r.strSegment, r.strCarrier, r.strExitIp,
        r.nDelayMs, r.nLossPct, r.nQualityGrade, r.nDelayGrade, r.nLossGrade, r.strDescription,
        r.strReportText, raw);
    nId = res[0][0].as<int64_t>();
    t.commit();
    return DAR_ACCEPTED;
  } catch (const std::exception& e) {
    Fail("accept", e);
    return DAR_FAILED;
  }
}

// Returns one page of matching reports plus the total match count, so the page and its count come
// from the same data.
bool CDesk_PgStore::ListReports(const DeskReportFilter& filter, int64_t nOffset, int64_t nLimit,
                                std::vector<DeskReport>& vecOut, int64_t& nTotal) {
  vecOut.clear();
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    // Both statements see one snapshot.
    pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> t(*lease.Get());
    nTotal = Run(t, CDesk_ReportQuery::Count(filter))[0][0].as<int64_t>();
    for (const pqxx::row& row : Run(t, CDesk_ReportQuery::List(filter, nOffset, nLimit))) {
      vecOut.emplace_back();
      ReadListRow(row, vecOut.back());
    }
    t.commit();
    return true;
  } catch (const std::exception& e) {
    return Fail("list", e);
  }
}

bool CDesk_PgStore::GetReport(int64_t nId, DeskReport& out) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::read_transaction t(*lease.Get());
    const pqxx::result res = t.exec_params(std::string("SELECT ") + CDesk_ReportQuery::ListColumns() +
                                               ", raw_request FROM reports WHERE id = $1",
                                           nId);
    if (res.empty()) return false;
    ReadListRow(res[0], out);
    // Column 16 is the raw_request added after the list columns, read back from binary.
    out.strRaw = pqxx::binarystring(res[0][16]).str();
    return true;
  } catch (const std::exception& e) {
    return Fail("report", e);
  }
}

// Counts every report, ignoring any filter.
bool CDesk_PgStore::CountReports(int64_t& nCount) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::read_transaction t(*lease.Get());
    nCount = t.exec("SELECT COUNT(*) FROM reports")[0][0].as<int64_t>();
    return true;
  } catch (const std::exception& e) {
    return Fail("count", e);
  }
}

// Each row gives a key, a bucket start, a report count, average delay, average loss and a count of
// poor reports. A null average means the bucket had no values and is flagged rather than read as
// 0.
bool CDesk_PgStore::Overview(const DeskReportFilter& filter, EDeskOverviewKey eKey, int64_t nBucketMs,
                             int64_t nZoneMs, std::vector<DeskOverviewPoint>& vecOut) {
  vecOut.clear();
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::read_transaction t(*lease.Get());
    for (const pqxx::row& row : Run(t, CDesk_ReportQuery::Overview(filter, eKey, nBucketMs, nZoneMs))) {
      DeskOverviewPoint p;
      p.strKey = row[0].as<std::string>();
      p.nBucketMs = row[1].as<int64_t>();
      p.nReports = row[2].as<int64_t>();
      p.bHaveDelay = !row[3].is_null();
      p.dAvgDelayMs = p.bHaveDelay ? row[3].as<double>() : 0.0;
      p.bHaveLoss = !row[4].is_null();
      p.dAvgLossPct = p.bHaveLoss ? row[4].as<double>() : 0.0;
      // The poor share is the poor count divided by the report count, for example 3 of 12 giving
      // 0.25. A zero count gives 0 instead of dividing by zero.
      p.dPoorShare = p.nReports ? row[5].as<int64_t>() / double(p.nReports) : 0.0;
      vecOut.push_back(std::move(p));
    }
    return true;
  } catch (const std::exception& e) {
    return Fail("overview", e);
  }
}

// Inserts a new name or replaces the hash of an existing one.
bool CDesk_PgStore::PutStaff(const std::string& strName, const std::string& strHash) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::work t(*lease.Get());
    t.exec_params("INSERT INTO staff (name, pw_hash) VALUES ($1, $2) "
                  "ON CONFLICT (name) DO UPDATE SET pw_hash = excluded.pw_hash",
                  strName, strHash);
    t.commit();
    return true;
  } catch (const std::exception& e) {
    return Fail("staff", e);
  }
}

// Returns false both for an unknown name and for a database error.
bool CDesk_PgStore::GetStaffHash(const std::string& strName, std::string& strHash) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::read_transaction t(*lease.Get());
    const pqxx::result res = t.exec_params("SELECT pw_hash FROM staff WHERE name = $1", strName);
    if (res.empty()) return false;
    strHash = res[0][0].as<std::string>();
    return true;
  } catch (const std::exception& e) {
    return Fail("staff", e);
  }
}

bool CDesk_PgStore::PublishCommandList(const std::string& strXml, const std::string& strSealed,
                                       const std::string& strBy, int64_t nAtMs) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::work t(*lease.Get());
    t.exec_params("INSERT INTO command_lists (published_ms, published_by, xml, sealed) VALUES ($1, $2, $3, $4)",
                  nAtMs, strBy, strXml, pqxx::binarystring(strSealed));
    t.commit();
    return true;
  } catch (const std::exception& e) {
    return Fail("publish", e);
  }
}

// The row with the highest id is the latest list; an empty table returns false.
bool CDesk_PgStore::LatestCommandList(std::string& strXml, std::string& strSealed) {
  Lease lease(*this);
  if (!lease.Get()) return false;
  try {
    pqxx::read_transaction t(*lease.Get());
    const pqxx::result res = t.exec("SELECT xml, sealed FROM command_lists ORDER BY id DESC LIMIT 1");
    if (res.empty()) return false;
    strXml = res[0][0].as<std::string>();
    strSealed = pqxx::binarystring(res[0][1]).str();
    return true;
  } catch (const std::exception& e) {
    return Fail("command list", e);
  }
}
