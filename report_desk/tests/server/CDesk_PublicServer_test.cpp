// The tool's side over real connections: the report page as the tool's own
// upload code writes it, every answer the tool knows, the bounds, and the
// exit-IP page, update_url.xml and the command list.
#include "CDesk_PublicServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CDesk_PublicPages.h"
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"
#include "platform/charset.h"
#include "support/DeskTestDesk.h"

namespace {

// Each tool-side test runs once per store kind. The postgresql run is skipped, not failed, when
// DeskTestDesk::HavePostgres finds no server, so the suite still passes where only sqlite is at
// hand.
class ToolSide : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql" && !DeskTestDesk::HavePostgres()) GTEST_SKIP() << "KORU_DESK_PG not set";
  }
};

// Reads the ret value out of a raw reply. -100 means "no value found"; it matches none of the
// codes the tests expect, so a reply without a ret fails each check on it.
int RetOf(const std::string& strReply) {
  int n = -100;
  return CNetChk_UploadReply::FindRetValue(strReply, n) ? n : -100;
}

TEST_P(ToolSide, AcceptedReportIsStoredByteExactWithItsFields) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  DeskToolFields fields;
  fields.strDescription = "<b>卡</b> & \"掉线\"";
  const std::string request = DeskTestDesk::ToolRequest(fields);
  const std::string reply = t.Send(request);
  const int nRet = RetOf(reply);
  ASSERT_GT(nRet, 0) << reply;
  DeskReport stored;
  ASSERT_TRUE(t.Desk().Store().GetReport(nRet, stored));
  // strRaw keeps the whole request, head included. The group and exit IP are not among the form's
  // fields; the desk fills them in, and the exit IP here is the loopback peer.
  EXPECT_EQ(stored.strRaw, request);
  EXPECT_EQ(stored.strAccount, "koru_player");
  EXPECT_EQ(stored.strQuestionType, "网络检测");
  EXPECT_EQ(stored.strServer, "一区");
  EXPECT_EQ(stored.strGroup, "电信大区");
  EXPECT_EQ(stored.strSegment, "10.20.30.40");
  EXPECT_EQ(stored.strCarrier, "电信");
  EXPECT_EQ(stored.strExitIp, "127.0.0.1");
  EXPECT_EQ(stored.strDescription, fields.strDescription);
  EXPECT_EQ(stored.nQualityGrade, DG_GOOD);
  // 35 is the number read from the "低 35毫秒" delay line that is kept in strReportText.
  EXPECT_EQ(stored.nDelayMs, 35);
  EXPECT_EQ(stored.nLossPct, 0);
  EXPECT_EQ(stored.strReportText, "网络质量: 良好\n网络延迟: 低 35毫秒\n丢包率: 低 0%\n\nPING 127.0.0.1\n");
  EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos);
}

TEST_P(ToolSide, AnswersEachRefusalTheToolKnows) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  DeskToolFields unknownServer;
  unknownServer.strServerName = "九区";
  // Refusals come back as ret codes in the reply. The unknown-server upload uses the default
  // account, yet the first default upload below is still accepted, so a refused post does not
  // start the repeat interval.
  EXPECT_EQ(t.Upload(unknownServer), CNetChk_UploadReply::kRetUnknownServer);
  DeskToolFields unknownAccount;
  unknownAccount.strUserName = "nobody";
  EXPECT_EQ(t.Upload(unknownAccount), CNetChk_UploadReply::kRetUnknownAccount);

  const int nFirst = t.Upload(DeskToolFields());
  EXPECT_GT(nFirst, 0);
  // The same account again within ten minutes; another account is not held up.
  EXPECT_EQ(t.Upload(DeskToolFields()), CNetChk_UploadReply::kRetRepeatedIn10Min);
  DeskToolFields other;
  other.strUserName = "测试账号";
  const int nSecond = t.Upload(other);
  // Ids grow with each accepted upload. The count of 2 confirms that the refused and repeated
  // posts stored nothing.
  EXPECT_GT(nSecond, nFirst);
  int64_t nCount = 0;
  ASSERT_TRUE(t.Desk().Store().CountReports(nCount));
  EXPECT_EQ(nCount, 2);
}

TEST_P(ToolSide, RepeatIntervalEndsAfterItsTime) {
  // Extra config lines given to DeskTestDesk override its defaults. A one-second repeat window
  // lets the test wait it out in 1.1 s.
  DeskTestDesk t(GetParam(), "repeat_seconds=1");
  ASSERT_TRUE(t.Ok());
  EXPECT_GT(t.Upload(DeskToolFields()), 0);
  EXPECT_EQ(t.Upload(DeskToolFields()), CNetChk_UploadReply::kRetRepeatedIn10Min);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_GT(t.Upload(DeskToolFields()), 0);
}

TEST_P(ToolSide, MalformedFormsGetTheFailureReplyAndStoreNothing) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  const std::string tool = DeskTestDesk::ToolRequest(DeskToolFields());
  // The head copies the tool's own layout: two spaces before HTTP/1.1, bare LF line ends and HOST
  // in capitals.
  const std::string head = "POST /netcheck/report.asp  HTTP/1.1\nHOST: x\nContent-Length: ";
  auto post = [&](const std::string& body) { return head + std::to_string(body.size()) + "\n\n" + body; };
  struct Bad {
    const char* szName;
    std::string strRequest;
    const char* szStatus;
  };
  // Form faults such as a broken escape, missing fields or bytes that are not UTF-8 still get
  // status 200 with the failure ret. Faults in the HTTP framing get a 4xx status, and their body
  // carries the same ret.
  const std::vector<Bad> cases = {
      {"broken escape", post("UserName=koru_player%G&QuestionType=&ServerName=&NetType=&Description=&CheckContent="), "200"},
      {"missing fields", post("UserName=koru_player"), "200"},
      {"not utf8", post("UserName=koru_player&QuestionType=a&ServerName=%D2%BB%C7%F8&NetType=&Description=&CheckContent="), "200"},
      {"bad length", head + "abc\n\nUserName=", "400"},
      {"body over bound", head + "999999\n\n", "413"},
      {"bad request line", "POST\n\n", "400"},
      {"get on report page", "GET /netcheck/report.asp HTTP/1.1\n\n", "405"},
  };
  for (const Bad& c : cases) {
    const std::string reply = t.Send(c.strRequest);
    // kRetUnknownServer serves as the general failure answer: every malformed case here expects
    // it.
    EXPECT_EQ(RetOf(reply), CNetChk_UploadReply::kRetUnknownServer) << c.szName << ": " << reply;
    EXPECT_NE(reply.find(std::string("HTTP/1.1 ") + c.szStatus), std::string::npos) << c.szName << ": " << reply;
  }
  int64_t nCount = -1;
  ASSERT_TRUE(t.Desk().Store().CountReports(nCount));
  EXPECT_EQ(nCount, 0);
}

TEST_P(ToolSide, ClosedConnectionBeforeTheBodyEndsStoresNothing) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  std::string request = DeskTestDesk::ToolRequest(DeskToolFields());
  // Content-Length still announces the full body, so the server is left waiting for ten bytes that
  // never come.
  request.resize(request.size() - 10);
  // The sender ends its side ten bytes short of the announced body.
  EXPECT_EQ(RetOf(t.Send(request, true)), CNetChk_UploadReply::kRetUnknownServer);
  int64_t nCount = -1;
  ASSERT_TRUE(t.Desk().Store().CountReports(nCount));
  EXPECT_EQ(nCount, 0);
}

TEST_P(ToolSide, PostsPerAddressAreLimited) {
  // With three posts a minute, the three refused uploads use up the whole allowance. Refusals
  // count against the limit, so the fourth, valid upload gets 429 and the failure ret.
  DeskTestDesk t(GetParam(), "posts_per_minute=3");
  ASSERT_TRUE(t.Ok());
  DeskToolFields unknown;
  unknown.strUserName = "nobody";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Upload(unknown), CNetChk_UploadReply::kRetUnknownAccount);
  const std::string reply = t.Send(DeskTestDesk::ToolRequest(DeskToolFields()));
  EXPECT_EQ(RetOf(reply), CNetChk_UploadReply::kRetUnknownServer);
  EXPECT_NE(reply.find("429"), std::string::npos);
}

TEST_P(ToolSide, ExitIpPageShowsTheAddressForwardedOnlyByTrustedProxies) {
  DeskTestDesk plain(GetParam());
  ASSERT_TRUE(plain.Ok());
  const std::string spoof = "GET /ip2city.asp HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 203.0.113.7\r\n\r\n";
  // Without trusted_proxies the forwarded header is ignored, and the page shows the real peer in
  // brackets.
  EXPECT_NE(plain.Send(spoof).find("[127.0.0.1]"), std::string::npos);
}

TEST_P(ToolSide, ExitIpAndReportTakeTheForwardedAddressBehindAProxy) {
  DeskTestDesk t(GetParam(), "trusted_proxies=127.0.0.1");
  ASSERT_TRUE(t.Ok());
  const std::string page = t.Send("GET /ip2city.asp HTTP/1.1\r\nX-Forwarded-For: 203.0.113.7\r\n\r\n");
  EXPECT_NE(page.find("[203.0.113.7]"), std::string::npos) << page;
  std::string request = DeskTestDesk::ToolRequest(DeskToolFields());
  // The header is inserted right after the request line, in the tool's LF style. The stored exit
  // IP then comes from that header, not from the peer.
  request.insert(request.find("\n") + 1, "X-Forwarded-For: 198.51.100.4\n");
  const int nRet = RetOf(t.Send(request));
  ASSERT_GT(nRet, 0);
  DeskReport stored;
  ASSERT_TRUE(t.Desk().Store().GetReport(nRet, stored));
  EXPECT_EQ(stored.strExitIp, "198.51.100.4");
}

TEST_P(ToolSide, UpdateUrlAndTheEncryptedCommandList) {
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  const std::string update = t.Send("GET /patch/update_url.xml HTTP/1.1\r\n\r\n");
  // update_url.xml points the tool at the configured addresses. Until a list is published through
  // the staff page, the command list path answers 404 just like an unknown path.
  EXPECT_NE(update.find("<net_check>http://127.0.0.1:18081/netcheck/net_check.xml</net_check>"), std::string::npos) << update;
  EXPECT_NE(update.find("<net_check2>http://127.0.0.1:18082/net_check.xml</net_check2>"), std::string::npos);
  EXPECT_NE(t.Send("GET /netcheck/net_check.xml HTTP/1.1\r\n\r\n").find("404"), std::string::npos);
  EXPECT_NE(t.Send("GET /nothing HTTP/1.1\r\n\r\n").find("404"), std::string::npos);
}

TEST_P(ToolSide, ManyClientsAtOnceAreAllAnsweredAndStored) {
  // With repeat_seconds=0 all 80 uploads from one account are accepted. The stored count checks
  // that concurrent writes lose none.
  DeskTestDesk t(GetParam(), "repeat_seconds=0");
  ASSERT_TRUE(t.Ok());
  std::atomic<int> nAccepted{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        if (t.Upload(DeskToolFields()) > 0) ++nAccepted;
      }
    });
  }
  for (auto& c : clients) c.join();
  EXPECT_EQ(nAccepted.load(), 80);
  int64_t nCount = 0;
  ASSERT_TRUE(t.Desk().Store().CountReports(nCount));
  EXPECT_EQ(nCount, 80);
}

TEST_P(ToolSide, OneAccountPostingAtOnceFromManyClientsGetsOneReportIn) {
  // Reports that arrive together are written together; the repeat rule still
  // sees each one that went before it.
  DeskTestDesk t(GetParam());
  ASSERT_TRUE(t.Ok());
  std::atomic<int> nAccepted{0}, nRepeated{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 16; ++c) {
    clients.emplace_back([&] {
      const int nRet = t.Upload(DeskToolFields());
      if (nRet > 0) ++nAccepted;
      if (nRet == CNetChk_UploadReply::kRetRepeatedIn10Min) ++nRepeated;
    });
  }
  for (auto& c : clients) c.join();
  // Exactly one of the 16 simultaneous uploads wins and the other 15 count as repeats. The repeat
  // check and the insert therefore act as one step for the account.
  EXPECT_EQ(nAccepted.load(), 1);
  EXPECT_EQ(nRepeated.load(), 15);
  int64_t nCount = 0;
  ASSERT_TRUE(t.Desk().Store().CountReports(nCount));
  EXPECT_EQ(nCount, 1);
}

// Every ToolSide test runs against both stores, and DeskKindName names each instance.
INSTANTIATE_TEST_SUITE_P(Stores, ToolSide, ::testing::Values("sqlite", "postgresql"), DeskKindName);

// This test is not parameterised, because it opens the sqlite file directly through python3.
TEST(ToolSideStore, DatabaseThatFailsGivesTheFailureReply) {
  DeskTestDesk t("sqlite");
  ASSERT_TRUE(t.Ok());
  // The database file's tables go away under the running desk.
  const std::string drop = "python3 -c \"import sqlite3; c = sqlite3.connect('" + t.Folder() +
                           "/desk.db'); c.execute('DROP TABLE reports'); c.commit()\"";
  ASSERT_EQ(std::system(drop.c_str()), 0);
  // A store error reaches the tool as the same failure ret that a malformed request gets.
  EXPECT_EQ(t.Upload(DeskToolFields()), CNetChk_UploadReply::kRetUnknownServer);
}

}  // namespace
