// The staff page over HTTP: sign-in and its costs, sessions and CSRF tokens,
// the report list with each filter and paging, a report's page, the CSV
// export, the overview figures and publishing the command list.
#include "CDesk_StaffServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>

#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "platform/charset.h"
#include "support/DeskTestDesk.h"

namespace {

// Each staff page test runs once per store kind. The postgresql run is skipped, not failed, when
// no PostgreSQL server is configured.
class StaffPage : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql" && !DeskTestDesk::HavePostgres()) GTEST_SKIP() << "KORU_DESK_PG not set";
  }
};

// Sends just the given cookie, in the name=value form that the cookie trimming below and SignIn
// produce.
httplib::Headers With(const std::string& strCookie) { return {{"Cookie", strCookie}}; }

// Each search restarts one byte after the last hit, so overlapping matches are counted too.
int CountOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

TEST_P(StaffPage, EveryPageButSignInNeedsASession) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  auto client = t.StaffClient();
  // Every guarded page, including the CSV export and the JSON figures, answers 303 to /login
  // rather than 401.
  for (const char* path : {"/reports", "/reports.csv", "/reports/1", "/reports/1/raw", "/commands", "/overview",
                           "/overview.json"}) {
    auto res = client->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 303) << path;
    EXPECT_EQ(res->get_header_value("Location"), "/login") << path;
  }
  // A session value the desk never issued is treated like no cookie at all.
  auto forged = client->Get("/reports", With("desk_session=00112233"));
  EXPECT_EQ(forged->status, 303);
  auto post = client->Post("/commands", httplib::Params{{"xml", "x"}});
  // A POST with neither a session nor a token gets 403 instead of the redirect the GET pages give.
  EXPECT_EQ(post->status, 403);
  auto login = client->Get("/login");
  EXPECT_EQ(login->status, 200);
  // Even the sign-in page is sent with a Content-Security-Policy that allows scripts only from the
  // desk itself.
  EXPECT_NE(login->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
}

TEST_P(StaffPage, SignInChecksPasswordTokenAndCostsTimeWhenWrong) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  auto client = t.StaffClient();
  auto page = client->Get("/login");
  // Opening the sign-in page already sets a cookie. Its name=value part, together with the token
  // read from the page body, is what the later sign-in posts carry.
  std::string cookie = page->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  cookie = cookie.substr(0, cookie.find(';'));
  const std::string csrf = DeskTestDesk::CsrfOf(page->body);

  // Without the sign-in form's token (another site's form) nothing is checked.
  auto noToken = client->Post("/login", httplib::Params{{"name", DeskTestDesk::kStaffName},
                                                         {"password", DeskTestDesk::kStaffPassword}});
  EXPECT_EQ(noToken->status, 403);

  struct Try {
    const char* szName;
    const char* szPassword;
  } tries[] = {{DeskTestDesk::kStaffName, "wrong password"}, {"nobody", DeskTestDesk::kStaffPassword}};
  // A wrong password and an unknown name get the same 401 and the same message, and each takes at
  // least the configured delay. From outside, the two cases therefore cannot be told apart.
  for (const Try& attempt : tries) {
    const auto start = std::chrono::steady_clock::now();
    auto res = client->Post("/login", With(cookie),
                            httplib::Params{{"name", attempt.szName}, {"password", attempt.szPassword}, {"csrf", csrf}});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401) << attempt.szName;
    EXPECT_NE(res->body.find("账号或密码错误"), std::string::npos);
    EXPECT_GE(ms, 300) << attempt.szName;  // signin_delay_ms of the test desk
    // A failed sign-in never sets a session cookie.
    EXPECT_EQ(res->get_header_value("Set-Cookie").find("desk_session"), std::string::npos);
  }
  const std::string session = t.SignIn(*client);
  ASSERT_FALSE(session.empty());
  auto list = client->Get("/reports", With(session));
  EXPECT_EQ(list->status, 200);
  EXPECT_NE(list->body.find(DeskTestDesk::kStaffName), std::string::npos);
}

TEST_P(StaffPage, SignOutNeedsItsTokenAndEndsTheSession) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  const std::string csrf = DeskTestDesk::CsrfOf(client->Get("/reports", With(session))->body);
  ASSERT_FALSE(csrf.empty());
  // A wrong token neither signs out nor ends the session, as the next GET still answering 200
  // shows.
  EXPECT_EQ(client->Post("/logout", With(session), httplib::Params{{"csrf", "bad"}})->status, 403);
  EXPECT_EQ(client->Get("/reports", With(session))->status, 200);
  EXPECT_EQ(client->Post("/logout", With(session), httplib::Params{{"csrf", csrf}})->status, 303);
  EXPECT_EQ(client->Get("/reports", With(session))->status, 303);
}

TEST_P(StaffPage, ListFiltersEachFieldAndPages) {
  DeskTestDesk t(GetParam(), "repeat_seconds=0");
  ASSERT_TRUE(t.Ok());
  // 55 reports of koru_player on 一区 (电信, good) and 3 of 测试账号 on 二区 (网通, poor).
  for (int i = 0; i < 55; ++i) ASSERT_GT(t.Upload(DeskToolFields()), 0);
  DeskToolFields poor;
  poor.strUserName = "测试账号";
  poor.strServerName = "二区";
  poor.strNetType = "网通";
  // The 较差 head makes these three the only reports graded 2. The other 55 fall under grade 0, so
  // grade=0 combined with server 二区 matches nothing.
  poor.strCheckContent = "网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n";
  for (int i = 0; i < 3; ++i) ASSERT_GT(t.Upload(poor), 0);

  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  struct FilterCase {
    std::string strQuery;
    const char* szTotal;
  };
  // At 50 rows per page, 58 reports make two pages. Filters on different fields combine, and a
  // date is accepted both with and without a time of day.
  const std::vector<FilterCase> cases = {
      {"", "共 58 份报告，第 1 / 2 页"},
      {"?page=2", "共 58 份报告，第 2 / 2 页"},
      {"?group=%E7%BD%91%E9%80%9A%E5%A4%A7%E5%8C%BA", "共 3 份报告"},       // 网通大区
      {"?server=%E4%B8%80%E5%8C%BA", "共 55 份报告"},                         // 一区
      {"?carrier=%E7%BD%91%E9%80%9A", "共 3 份报告"},                         // 网通
      {"?account=%E6%B5%8B%E8%AF%95%E8%B4%A6%E5%8F%B7", "共 3 份报告"},       // 测试账号
      {"?grade=2", "共 3 份报告"},
      {"?grade=0&server=%E4%BA%8C%E5%8C%BA", "共 0 份报告"},
      {"?from=2000-01-01T00:00&to=2999-01-01T00:00", "共 58 份报告"},
      {"?to=2000-01-01", "共 0 份报告"},
      {"?account='%20OR%201=1%20--", "共 0 份报告"},  // a value, never SQL
  };
  for (const FilterCase& c : cases) {
    auto res = client->Get(("/reports" + c.strQuery).c_str(), With(session));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << c.strQuery;
    EXPECT_NE(res->body.find(c.szTotal), std::string::npos) << c.strQuery;
  }
  auto first = client->Get("/reports", With(session));
  // The first page holds exactly 50 report rows and links to the next page.
  EXPECT_EQ(CountOf(first->body, "<tr><td><a href=\"/reports/"), 50);
  EXPECT_NE(first->body.find("id=\"next\""), std::string::npos);
  // A date that cannot be read gives 400 with a message, not an empty list.
  auto bad = client->Get("/reports?from=yesterday", With(session));
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(bad->body.find("起始时间格式不对"), std::string::npos);
}

TEST_P(StaffPage, ReportPageShowsEverythingEscaped) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  DeskToolFields fields;
  fields.strDescription = "<script>alert(1)</script>\"'&";
  fields.strCheckContent = "网络质量: 一般\n网络延迟: 中 150毫秒\n丢包率: 低 0%\n\n<img src=x onerror=alert(2)>\n";
  const int nId = t.Upload(fields);
  ASSERT_GT(nId, 0);
  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  auto page = client->Get(("/reports/" + std::to_string(nId)).c_str(), With(session));
  ASSERT_EQ(page->status, 200);
  // Neither the description nor the check content reaches the page as markup. All five special
  // characters of the description come back as entities.
  EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
  EXPECT_EQ(page->body.find("<img src=x"), std::string::npos);
  EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"), std::string::npos);
  // The page writes the delay as grade, number and unit separated by spaces, unlike the tool's "中
  // 150毫秒".
  EXPECT_NE(page->body.find("中 150 毫秒"), std::string::npos);
  EXPECT_NE(page->body.find("电信大区"), std::string::npos);
  auto list = client->Get("/reports", With(session));
  EXPECT_EQ(list->body.find("<script>alert"), std::string::npos);
  auto raw = client->Get(("/reports/" + std::to_string(nId) + "/raw").c_str(), With(session));
  // The raw page returns the stored request exactly as the tool sent it.
  EXPECT_EQ(raw->body, DeskTestDesk::ToolRequest(fields));
  EXPECT_EQ(client->Get("/reports/999999", With(session))->status, 404);
}

TEST_P(StaffPage, CsvExportOfAFilteredList) {
  DeskTestDesk t(GetParam(), "repeat_seconds=0");
  ASSERT_TRUE(t.Ok());
  DeskToolFields formula;
  formula.strDescription = "=HYPERLINK(\"http://x\")";
  ASSERT_GT(t.Upload(formula), 0);
  DeskToolFields other;
  other.strServerName = "二区";
  ASSERT_GT(t.Upload(other), 0);
  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  auto csv = client->Get("/reports.csv?server=%E4%B8%80%E5%8C%BA", With(session));
  ASSERT_EQ(csv->status, 200);
  EXPECT_NE(csv->get_header_value("Content-Type").find("text/csv"), std::string::npos);
  // The export starts with three marker bytes, ahead of the header row.
  EXPECT_EQ(csv->body.compare(0, 3, "\xEF\xBB\xBF"), 0);
  // The server filter applies to the export too, so only one of the two reports gets a row.
  EXPECT_EQ(CountOf(csv->body, "\r\n"), 2);  // the header and one report
  // A cell starting with "=" gets a leading apostrophe and its inner quotes are doubled. A
  // spreadsheet then shows the text instead of running it as a formula.
  EXPECT_NE(csv->body.find("\"'=HYPERLINK(\"\"http://x\"\")\""), std::string::npos) << csv->body;
  EXPECT_NE(csv->body.find("\"电信大区\""), std::string::npos);
}

TEST_P(StaffPage, OverviewFiguresByCarrierAndGroup) {
  DeskTestDesk t(GetParam(), "repeat_seconds=0");
  ASSERT_TRUE(t.Ok());
  ASSERT_GT(t.Upload(DeskToolFields()), 0);
  DeskToolFields poor;
  poor.strServerName = "二区";
  poor.strNetType = "网通";
  poor.strCheckContent = "网络质量: 较差\n网络延迟: 高 300毫秒\n丢包率: 高 40%\n";
  ASSERT_GT(t.Upload(poor), 0);
  DeskToolFields noAverage;
  noAverage.strNetType = "铁通";
  noAverage.strCheckContent = "网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n";
  ASSERT_GT(t.Upload(noAverage), 0);
  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  auto carriers = client->Get("/overview.json?key=carrier", With(session));
  ASSERT_EQ(carriers->status, 200);
  // No measured delay is no figure, not a delay of 0; a week is shown by
  // days that begin at the staff's midnight.
  EXPECT_NE(carriers->body.find("\"key\":\"铁通\""), std::string::npos);
  // 铁通 has only the report with no average delay, so its delay is null rather than 0.0. Its loss
  // and poor share are both 100 over that single report.
  EXPECT_NE(carriers->body.find("\"delay\":null,\"loss\":100.0,\"poor\":100.0"), std::string::npos) << carriers->body;
  EXPECT_NE(carriers->body.find(" 00:00\""), std::string::npos) << carriers->body;
  EXPECT_NE(carriers->body.find("\"key\":\"网通\""), std::string::npos) << carriers->body;
  // 网通 holds the one report with 300 ms and 40 % loss. Its delay is therefore 300.0 and all of its
  // reports are poor.
  EXPECT_NE(carriers->body.find("\"delay\":300.0,\"loss\":40.0,\"poor\":100.0"), std::string::npos) << carriers->body;
  auto groups = client->Get("/overview.json?key=group", With(session));
  EXPECT_NE(groups->body.find("\"key\":\"电信大区\""), std::string::npos);
  auto page = client->Get("/overview", With(session));
  EXPECT_NE(page->body.find("chart-carrier-delay"), std::string::npos);
  EXPECT_EQ(client->Get("/static/chart.umd.js")->status, 200);
  // Static files are served, but a path that climbs out with ".." gets 404.
  EXPECT_EQ(client->Get("/static/../desk.ini")->status, 404);
}

TEST_P(StaffPage, PublishingTheCommandListSealsItWithTheConfiguredKey) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  auto client = t.StaffClient();
  const std::string session = t.SignIn(*client);
  const std::string csrf = DeskTestDesk::CsrfOf(client->Get("/commands", With(session))->body);
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<NetCheck><Config><UseOld>0</UseOld><ShowAdvice>1</ShowAdvice></Config>"
      "<Commands><Command type=\"0\" value=\"ping -c 4 #IP#\" tips=\"正在检测\"/></Commands></NetCheck>\n";
  // Without the token nothing is published, not even well-formed XML.
  EXPECT_EQ(client->Post("/commands", With(session), httplib::Params{{"xml", xml}})->status, 403);
  auto broken = client->Post("/commands", With(session), httplib::Params{{"xml", "<NetCheck>"}, {"csrf", csrf}});
  EXPECT_EQ(broken->status, 400);
  EXPECT_NE(broken->body.find("未发布"), std::string::npos);
  // A list that fails to parse is not published, so the tool's path still answers 404.
  EXPECT_NE(t.Send("GET /netcheck/net_check.xml HTTP/1.1\r\n\r\n").find("404"), std::string::npos);

  auto ok = client->Post("/commands", With(session), httplib::Params{{"xml", xml}, {"csrf", csrf}});
  ASSERT_EQ(ok->status, 200);
  EXPECT_NE(ok->body.find("已加密并发布"), std::string::npos);
  const std::string reply = t.Send("GET /netcheck/net_check.xml HTTP/1.1\r\n\r\n");
  // The sealed list is everything after the first blank line of the raw reply.
  const std::string sealed = reply.substr(reply.find("\r\n\r\n") + 4);
  std::string plain;
  // The served body opens with the configured key through the tool's own container code. It holds
  // the posted XML converted to GBK.
  ASSERT_EQ(CNetChk_CryptContainer::Open(sealed, DeskTestDesk::kCommandKey, plain), CNetChk_CryptContainer::OR_OK);
  EXPECT_EQ(plain, platform::Utf8ToGbk(xml));  // the tool reads the list as GBK
  // After publishing, the commands page shows the list that was just sent.
  EXPECT_NE(client->Get("/commands", With(session))->body.find("ping -c 4 #IP#"), std::string::npos);
}

// DeskKindName names each instance after its store kind.
INSTANTIATE_TEST_SUITE_P(Stores, StaffPage, ::testing::Values("sqlite", "postgresql"), DeskKindName);

}  // namespace
