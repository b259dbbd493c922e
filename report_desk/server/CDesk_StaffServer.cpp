/*
 * Runs the staff web server on cpp-httplib in a thread of its own: Start sets the body and timeout
 * limits and the security headers, registers the routes, binds, and then listens. Every handler
 * except sign-in and static files first calls SignedIn to turn the session cookie into a session.
 * List, export and overview handlers then call ReadFilter, query IDesk_ReportStore and render
 * through CDesk_StaffPages. Sign-in pairs its form token with a short-lived login cookie. After
 * sign-in, sign-out and publishing must carry the session's own CSRF token. m_Sessions is shared
 * by all handler threads and guards itself.
 */
#include "CDesk_StaffServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "CDesk_CsvWriter.h"
#include "CDesk_Html.h"
#include "CDesk_Log.h"
#include "CDesk_PasswordHash.h"

namespace {

// The session cookie holds the token that m_Sessions maps to a session. The login cookie holds
// only the sign-in form's token and is cleared on success.
const char kSessionCookie[] = "desk_session";
const char kLoginCookie[] = "desk_login";
const char kHtml[] = "text/html; charset=utf-8";
// Names over 64 bytes or passwords over 256 bytes fail sign-in without a store lookup. Filter
// fields over 64 bytes are cleared and reported as an error.
const size_t kMaxNameBytes = 64;
const size_t kMaxPasswordBytes = 256;
const size_t kMaxFilterBytes = 64;

// Wall-clock Unix milliseconds, the same scale as report times and session last-use times.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

// Splits the header on ';', strips leading spaces from each part, and returns the value of the
// first part that starts with "name=". It returns "" when none does. Example: "a=1;
// desk_session=xyz" gives "xyz" for desk_session, while "desk_session_old=1" does not match,
// because '_' is not '='.
std::string CookieOf(const httplib::Request& req, const std::string& strName) {
  const std::string header = req.get_header_value("Cookie");
  size_t uStart = 0;
  while (uStart < header.size()) {
    size_t uEnd = header.find(';', uStart);
    if (uEnd == std::string::npos) uEnd = header.size();
    std::string part = header.substr(uStart, uEnd - uStart);
    uStart = uEnd + 1;
    const size_t b = part.find_first_not_of(' ');
    // A part made only of spaces is skipped.
    if (b == std::string::npos) continue;
    part.erase(0, b);
    if (part.compare(0, strName.size() + 1, strName + "=") == 0) return part.substr(strName.size() + 1);
  }
  return "";
}

// Every cookie gets Path=/, HttpOnly and SameSite=Strict. Clearing adds Max-Age=0, so the browser
// drops it at once.
std::string Cookie(const std::string& strName, const std::string& strValue, bool bClear) {
  return strName + "=" + strValue + "; Path=/; HttpOnly; SameSite=Strict" + (bClear ? "; Max-Age=0" : "");
}

// A 303 makes the browser follow with a GET, also after a POST.
void SeeOther(httplib::Response& res, const std::string& strWhere) {
  res.status = 303;
  res.set_header("Location", strWhere);
}

// A missing file and an empty file both give "", and GetStatic answers both with 404.
std::string ReadWebFile(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) return "";
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Config, store and publisher are held by reference, so they must outlive the server. m_Time takes
// the configured zone.
CDesk_StaffServer::CDesk_StaffServer(const CDesk_Config& config, IDesk_ReportStore& store,
                                     CDesk_CommandPublisher& publisher)
    : m_Config(config), m_Store(store), m_Publisher(publisher), m_Time(config.m_nTimeZoneMinutes) {}

// Stops the listener and joins its thread before members go away.
CDesk_StaffServer::~CDesk_StaffServer() { Stop(); }

bool CDesk_StaffServer::Start(const std::string& strAddress, int nPort, std::string& strError) {
  // The password hash and the random tokens used by sign-in depend on this start-up, so it comes
  // before any route can run.
  if (!CDesk_PasswordHash::Init()) {
    strError = "libsodium cannot start";
    return false;
  }
  m_pServer = std::make_unique<httplib::Server>();
  // Request bodies are capped at 512 KiB, and a read stalls out after 15 seconds.
  m_pServer->set_payload_max_length(512 * 1024);
  m_pServer->set_read_timeout(std::chrono::seconds(15));
  // These headers go on every response. The policy admits scripts and styles only from this
  // server, which the script-free pages rely on.
  m_pServer->set_default_headers({
      {"Content-Security-Policy",
       "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
       "frame-ancestors 'none'; form-action 'self'; base-uri 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  });
  Routes();
  // Port 0 lets the system choose a free port, whose number Port() then reports. With a fixed
  // port, m_nPort is set only when the bind succeeds. Either way, a value of 0 or below means
  // nothing is listening.
  if (nPort == 0) {
    m_nPort = m_pServer->bind_to_any_port(strAddress);
  } else if (m_pServer->bind_to_port(strAddress, nPort)) {
    m_nPort = nPort;
  }
  if (m_nPort <= 0) {
    strError = "cannot listen on " + strAddress + ":" + std::to_string(nPort) + " for the staff page";
    return false;
  }
  // Start returns at once; requests are served on this thread until Stop.
  m_Thread = std::thread([this] { m_pServer->listen_after_bind(); });
  return true;
}

// stop() ends the listen loop so the join can finish. A second call finds the thread already
// joined.
void CDesk_StaffServer::Stop() {
  if (m_pServer) m_pServer->stop();
  if (m_Thread.joinable()) m_Thread.join();
}

void CDesk_StaffServer::Routes() {
  using namespace httplib;
  Server& s = *m_pServer;
  s.Get("/", [](const Request&, Response& res) { SeeOther(res, "/reports"); });
  s.Get("/login", [this](const Request& q, Response& r) { GetLogin(q, r); });
  s.Post("/login", [this](const Request& q, Response& r) { PostLogin(q, r); });
  s.Post("/logout", [this](const Request& q, Response& r) { PostLogout(q, r); });
  s.Get("/reports", [this](const Request& q, Response& r) { GetReports(q, r); });
  s.Get("/reports.csv", [this](const Request& q, Response& r) { GetReportsCsv(q, r); });
  // At most 18 digits, so std::stoll in GetReport always fits in int64 (the largest 18-digit
  // number is below 2^63).
  s.Get(R"(/reports/(\d{1,18}))", [this](const Request& q, Response& r) { GetReport(q, r, false); });
  s.Get(R"(/reports/(\d{1,18})/raw)", [this](const Request& q, Response& r) { GetReport(q, r, true); });
  s.Get("/commands", [this](const Request& q, Response& r) { GetCommands(q, r); });
  s.Post("/commands", [this](const Request& q, Response& r) { PostCommands(q, r); });
  s.Get("/overview", [this](const Request& q, Response& r) { GetOverview(q, r); });
  s.Get("/overview.json", [this](const Request& q, Response& r) { GetOverviewJson(q, r); });
  // Only these three names can reach GetStatic.
  s.Get(R"(/static/(desk\.css|overview\.js|chart\.umd\.js))",
        [this](const Request& q, Response& r) { GetStatic(q, r); });
}

bool CDesk_StaffServer::SignedIn(const httplib::Request& req, httplib::Response& res,
                                 CDesk_StaffSessions::Session& session) {
  const std::string token = CookieOf(req, kSessionCookie);
  // Find also refreshes the session's last use, so the idle limit counts from the latest request.
  if (!token.empty() && m_Sessions.Find(token, NowMs(), session)) return true;
  // A GET without a session is sent to the sign-in page; any other method gets 403 and a message
  // page.
  if (req.method == "GET") {
    SeeOther(res, "/login");
  } else {
    res.status = 403;
    res.set_content(CDesk_StaffPages::Message("需要登录", "请先登录。"), kHtml);
  }
  return false;
}

bool CDesk_StaffServer::CsrfMatches(const httplib::Request& req,
                                    const CDesk_StaffSessions::Session& session) {
  return CDesk_PasswordHash::SameText(req.get_param_value("csrf"), session.strCsrf);
}

void CDesk_StaffServer::GetLogin(const httplib::Request& req, httplib::Response& res) {
  // The sign-in form's token is paired with a cookie of its own (the form and
  // the cookie must agree), so another site cannot sign a browser in.
  const std::string token = CDesk_PasswordHash::RandomToken(16);
  // The cookie has no Max-Age, so it lasts only as long as the browser session.
  res.set_header("Set-Cookie", Cookie(kLoginCookie, token, false));
  res.set_content(CDesk_StaffPages::Login(token, ""), kHtml);
}

void CDesk_StaffServer::PostLogin(const httplib::Request& req, httplib::Response& res) {
  const std::string cookie = CookieOf(req, kLoginCookie);
  const std::string name = req.get_param_value("name");
  const std::string password = req.get_param_value("password");
  // The login cookie must exist and equal the form's csrf field. Otherwise a fresh form with a new
  // token is sent with 403.
  if (cookie.empty() || !CDesk_PasswordHash::SameText(cookie, req.get_param_value("csrf"))) {
    res.status = 403;
    GetLogin(req, res);
    res.status = 403;
    return;
  }
  std::string hash;
  bool bOk = false;
  // Oversized input is never looked up and counts as a failure.
  if (name.size() <= kMaxNameBytes && password.size() <= kMaxPasswordBytes) {
    if (m_Store.GetStaffHash(name, hash)) {
      bOk = CDesk_PasswordHash::Verify(hash, password);
    } else {
      // An unknown name still passes its password to VerifyNobody, so this path also does hashing
      // work before the common delay below.
      CDesk_PasswordHash::VerifyNobody(password);
    }
  }
  if (!bOk) {
    // Only the name's length and the address are logged, never the name or password.
    CDesk_Log::Warning("staff sign-in failed for a name of " + std::to_string(name.size()) +
                       " bytes from " + req.remote_addr);
    // A wrong password costs time, so guessing is slow.
    std::this_thread::sleep_for(std::chrono::milliseconds(m_Config.m_nSignInDelayMs));
    // Each failed attempt gets a new form token and login cookie, answered with 401.
    const std::string token = CDesk_PasswordHash::RandomToken(16);
    res.status = 401;
    res.set_header("Set-Cookie", Cookie(kLoginCookie, token, false));
    res.set_content(CDesk_StaffPages::Login(token, "账号或密码错误"), kHtml);
    return;
  }
  std::string sessionToken;
  m_Sessions.Create(name, NowMs(), sessionToken);
  CDesk_Log::Info("staff " + name + " signed in from " + req.remote_addr);
  // Two Set-Cookie headers: the new session cookie, and the login cookie cleared.
  res.set_header("Set-Cookie", Cookie(kSessionCookie, sessionToken, false));
  res.set_header("Set-Cookie", Cookie(kLoginCookie, "", true));
  SeeOther(res, "/reports");
}

void CDesk_StaffServer::PostLogout(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  // Signing out is a change, so it needs the session's CSRF token like publishing does.
  if (!CsrfMatches(req, session)) {
    res.status = 403;
    res.set_content(CDesk_StaffPages::Message("请求无效", "页面已过期，请刷新后重试。"), kHtml);
    return;
  }
  m_Sessions.Remove(CookieOf(req, kSessionCookie));
  res.set_header("Set-Cookie", Cookie(kSessionCookie, "", true));
  SeeOther(res, "/login");
}

// Each failing check overwrites strError, so the last failure is the one shown. A time that fails
// Parse keeps its text in the form, but the filter's time stays 0, which means no bound.
bool CDesk_StaffServer::ReadFilter(const httplib::Request& req, CDesk_StaffPages::FilterForm& form,
                                   DeskReportFilter& filter, std::string& strError) {
  form.strFrom = req.get_param_value("from");
  form.strTo = req.get_param_value("to");
  form.strGroup = req.get_param_value("group");
  form.strServer = req.get_param_value("server");
  form.strCarrier = req.get_param_value("carrier");
  form.strAccount = req.get_param_value("account");
  form.strGrade = req.get_param_value("grade");
  // A cleared field is still copied into the filter below as empty, so it filters nothing.
  for (std::string* p : {&form.strFrom, &form.strTo, &form.strGroup, &form.strServer, &form.strCarrier,
                         &form.strAccount, &form.strGrade}) {
    if (p->size() > kMaxFilterBytes) {
      p->clear();
      strError = "筛选条件过长";
    }
  }
  if (!form.strFrom.empty() && !m_Time.Parse(form.strFrom, filter.nFromMs)) strError = "起始时间格式不对";
  if (!form.strTo.empty() && !m_Time.Parse(form.strTo, filter.nToMs)) strError = "截止时间格式不对";
  filter.strGroup = form.strGroup;
  filter.strServer = form.strServer;
  filter.strCarrier = form.strCarrier;
  filter.strAccount = form.strAccount;
  // Only "0", "1" and "2" are taken, as DG_GOOD, DG_FAIR and DG_POOR. Any other text is an error
  // and is dropped from the form.
  if (form.strGrade == "0" || form.strGrade == "1" || form.strGrade == "2") {
    filter.nQualityGrade = form.strGrade[0] - '0';
  } else if (!form.strGrade.empty()) {
    strError = "网络质量条件无效";
    form.strGrade.clear();
  }
  return strError.empty();
}

void CDesk_StaffServer::GetReports(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  CDesk_StaffPages::ListView view;
  DeskReportFilter filter;
  // A bad filter sets 400, but the list is still queried with whatever was read.
  if (!ReadFilter(req, view.form, filter, view.strError)) res.status = 400;
  const std::string page = req.get_param_value("page");
  // Up to 7 digits only; "0" becomes page 1. Example: page 3 asks for offset 100, limit 50. A page
  // past the end gives an empty list.
  if (!page.empty() && page.size() <= 7 && page.find_first_not_of("0123456789") == std::string::npos) {
    view.nPage = std::max<int64_t>(1, std::stoll(page));
  }
  if (!m_Store.ListReports(filter, (view.nPage - 1) * kPageSize, kPageSize, view.vecReports, view.nTotal)) {
    res.status = 503;
    view.strError = "数据库暂时不可用";
  }
  // Rounds up, with at least one page: 101 reports give (101 + 49) / 50 = 3 pages, and 0 reports
  // give 1.
  view.nPages = std::max<int64_t>(1, (view.nTotal + kPageSize - 1) / kPageSize);
  res.set_content(CDesk_StaffPages::ReportList(view, m_Time, session.strName, session.strCsrf), kHtml);
}

void CDesk_StaffServer::GetReportsCsv(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  CDesk_StaffPages::FilterForm form;
  DeskReportFilter filter;
  std::string strError;
  // Unlike the list, the export refuses a filter it cannot read.
  if (!ReadFilter(req, form, filter, strError)) {
    res.status = 400;
    res.set_content(CDesk_StaffPages::Message("导出失败", strError), kHtml);
    return;
  }
  std::string csv = CDesk_CsvWriter::Header();
  std::vector<DeskReport> rows;
  int64_t nTotal = 0;
  const int64_t kChunk = 2000;
  // Fetches chunks of 2000 until one comes back short, or 200000 rows are reached (100 chunks).
  // The whole CSV is built in memory. A failure midway discards what was built.
  for (int64_t nOffset = 0; nOffset < kMaxExportRows; nOffset += kChunk) {
    if (!m_Store.ListReports(filter, nOffset, kChunk, rows, nTotal)) {
      res.status = 503;
      res.set_content(CDesk_StaffPages::Message("导出失败", "数据库暂时不可用"), kHtml);
      return;
    }
    for (const DeskReport& r : rows) csv += CDesk_CsvWriter::Row(r, m_Time);
    if (static_cast<int64_t>(rows.size()) < kChunk) break;
  }
  res.set_header("Content-Disposition", "attachment; filename=\"reports.csv\"");
  res.set_content(csv, "text/csv; charset=utf-8");
}

void CDesk_StaffServer::GetReport(const httplib::Request& req, httplib::Response& res, bool bRaw) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  DeskReport report;
  // An id the store does not have and a store failure both answer 404.
  if (!m_Store.GetReport(std::stoll(req.matches[1].str()), report)) {
    res.status = 404;
    res.set_content(CDesk_StaffPages::Message("找不到报告", "没有这份报告。"), kHtml);
    return;
  }
  // The raw bytes are sent as an octet-stream attachment named by the report id, so the browser
  // saves them instead of showing them.
  if (bRaw) {
    res.set_header("Content-Disposition",
                   "attachment; filename=\"report_" + std::to_string(report.nId) + ".raw\"");
    res.set_content(report.strRaw, "application/octet-stream");
    return;
  }
  res.set_content(CDesk_StaffPages::ReportPage(report, m_Time, session.strName, session.strCsrf), kHtml);
}

void CDesk_StaffServer::GetCommands(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  // Shows the publisher's current plain XML together with the configured list URLs.
  res.set_content(CDesk_StaffPages::Commands(m_Publisher.PlainXml(), m_Config.m_vecCommandListUrls, "",
                                             false, session.strName, session.strCsrf),
                  kHtml);
}

void CDesk_StaffServer::PostCommands(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  const std::string xml = req.get_param_value("xml");
  // The posted XML is shown again without being published, so the typed text is not lost.
  if (!CsrfMatches(req, session)) {
    res.status = 403;
    res.set_content(CDesk_StaffPages::Commands(xml, m_Config.m_vecCommandListUrls,
                                               "页面已过期，请刷新后重试。", true, session.strName,
                                               session.strCsrf),
                    kHtml);
    return;
  }
  std::string strError;
  // Publish records the staff name and the time. On refusal the page shows its reason and answers
  // 400.
  const bool bOk = m_Publisher.Publish(xml, session.strName, NowMs(), strError);
  if (!bOk) res.status = 400;
  res.set_content(CDesk_StaffPages::Commands(xml, m_Config.m_vecCommandListUrls,
                                             bOk ? "已加密并发布。" : "未发布：" + strError, !bOk,
                                             session.strName, session.strCsrf),
                  kHtml);
}

void CDesk_StaffServer::GetOverview(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  CDesk_StaffPages::FilterForm form;
  DeskReportFilter filter;
  std::string strError;
  // Errors are not checked here: the page is built from the form as it was read.
  ReadFilter(req, form, filter, strError);
  res.set_content(CDesk_StaffPages::Overview(form, session.strName, session.strCsrf), kHtml);
}

void CDesk_StaffServer::GetOverviewJson(const httplib::Request& req, httplib::Response& res) {
  CDesk_StaffSessions::Session session;
  if (!SignedIn(req, res, session)) return;
  CDesk_StaffPages::FilterForm form;
  DeskReportFilter filter;
  std::string strError;
  if (!ReadFilter(req, form, filter, strError)) {
    res.status = 400;
    res.set_content("{\"error\":" + CDesk_Html::JsonString(strError) + "}", "application/json");
    return;
  }
  const int64_t kDay = 24LL * 3600 * 1000;
  // Without a 'to', the range ends now; without a 'from', it starts 7 days before that end.
  const int64_t nTo = filter.nToMs > 0 ? filter.nToMs : NowMs();
  if (filter.nFromMs <= 0) filter.nFromMs = nTo - 7 * kDay;
  const int64_t nSpan = nTo - filter.nFromMs;
  // A span of up to 3 days uses hourly buckets, up to 90 days daily, and beyond that weekly. The
  // default 7 days gives 86400000 ms buckets.
  const int64_t nBucket = nSpan <= 3 * kDay ? kDay / 24 : nSpan <= 90 * kDay ? kDay : 7 * kDay;
  // key=group groups by group; any other value groups by carrier.
  const EDeskOverviewKey eKey = req.get_param_value("key") == "group" ? DOK_GROUP : DOK_CARRIER;
  std::vector<DeskOverviewPoint> points;
  // The zone is passed in ms: 480 minutes gives 28800000.
  if (!m_Store.Overview(filter, eKey, nBucket, m_Config.m_nTimeZoneMinutes * 60000LL, points)) {
    res.status = 503;
    res.set_content("{\"error\":\"database\"}", "application/json");
    return;
  }
  std::string json = "{\"bucketMs\":" + std::to_string(nBucket) + ",\"points\":[";
  for (size_t i = 0; i < points.size(); ++i) {
    const DeskOverviewPoint& p = points[i];
    // A bucket without a measured figure has none (null), not zero.
    char delay[32] = "null", loss[32] = "null", figures[160];
    if (p.bHaveDelay) std::snprintf(delay, sizeof delay, "%.1f", p.dAvgDelayMs);
    if (p.bHaveLoss) std::snprintf(loss, sizeof loss, "%.1f", p.dAvgLossPct);
    // The poor share goes out as a percentage with one decimal: 0.25 becomes 25.0.
    std::snprintf(figures, sizeof figures, ",\"reports\":%lld,\"delay\":%s,\"loss\":%s,\"poor\":%.1f}",
                  static_cast<long long>(p.nReports), delay, loss, p.dPoorShare * 100);
    // A comma goes before every point but the first. Format gives "YYYY-MM-DD HH:MM:SS", and the
    // first 16 characters drop the seconds.
    json += (i ? "," : "") + std::string("{\"key\":") + CDesk_Html::JsonString(p.strKey) +
            ",\"time\":" + CDesk_Html::JsonString(m_Time.Format(p.nBucketMs).substr(0, 16)) + figures;
  }
  json += "]}";
  res.set_content(json, "application/json");
}

void CDesk_StaffServer::GetStatic(const httplib::Request& req, httplib::Response& res) {
  // Only the three names the route allows; no path comes from the request.
  const std::string name = req.matches[1].str();
  const std::string bytes = ReadWebFile(m_Config.m_strWebFolder + "/" + name);
  if (bytes.empty()) {
    res.status = 404;
    return;
  }
  // The suffix picks the type: ".css" gets CSS, and the two other allowed names get JavaScript.
  const bool bCss = name.size() > 4 && name.compare(name.size() - 4, 4, ".css") == 0;
  res.set_content(bytes, bCss ? "text/css; charset=utf-8" : "text/javascript; charset=utf-8");
}
