/*
 * Tests the carrier lookup in its parts and as a whole. The parts are the bracket rule that picks
 * the address text out of a page, the parse into a host-order number with its log line, and the
 * first-row-wins search of the IP.csv table. The whole query runs against a loopback page server.
 * In the cases tested, the query reads the table before it downloads anything, keeps the page in
 * userip.txt only while it works, and leaves no such file behind. Any failure, abort or unmatched
 * address ends in the default carrier text. The lookup URL comes from netcheck.ini when the key is
 * set and from the build otherwise.
 */
#include "netcheck/platform_client/CNetChk_CarrierQuery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "support/LoopbackServer.h"
#include "support/TempClientFolder.h"

namespace {

// 203.0.113.0/24 and 10.0.0.0/8 with their carriers; 10.1.0.0/16 overlaps
// the 10/8 row below it and comes first.
const char kTable[] =
    "StartIP,EndIP,Carrier,Note\n"
    "3405803776,3405804031,中国电信,doc\n"
    "167837696,167903231,,overlap with an empty carrier\n"
    "167772160,184549375,中国联通,private\n"
    "167772160,184549375,中国移动,never reached\n";

// strText is the expected bracket contents and is compared only when bFound says the rule
// succeeds.
struct BracketCase {
  std::string strPage;
  bool bFound;
  std::string strText;
};

TEST(CarrierQueryTest, BracketRule) {
  const BracketCase cases[] = {
      {"<p>您的IP是：[203.0.113.7] 来自</p>", true, "203.0.113.7"},
      {"[x][203.0.113.7]", true, "x"},
      {"a[b[10.0.0.1]", true, "10.0.0.1"},
      {"X10.0.0.1] and more", true, "10.0.0.1"},  // no "[": the first byte is skipped
      {"no brackets at all", false, ""},
      {"[1.2.3.4 without end", false, ""},
      {"[]", false, ""},
      {"[12345678901234567]", false, ""},
      {"[1234567890123456]", true, "1234567890123456"},
      {"] first", false, ""},
  };
  for (const BracketCase& c : cases) {
    std::string strText;
    EXPECT_EQ(c.bFound,
              CNetChk_CarrierQuery::FindBracketText(c.strPage.data(), c.strPage.size(), strText))
        << c.strPage;
    if (c.bFound) {
      EXPECT_EQ(c.strText, strText) << c.strPage;
    }
  }
}

TEST(CarrierQueryTest, PageAddressInHostOrderWithItsLogLine) {
  struct Case {
    std::string strPage;
    bool bFound;
    uint32_t uAddress;
    const char* szLogLine;
  };
  const Case cases[] = {
      {"<p>[203.0.113.7]</p>", true, 3405803783u, "获得了玩家出口ip，为203.0.113.7"},
      {std::string("[10.0.0.1\0x]", 12), true, 167772161u, "获得了玩家出口ip，为10.0.0.1，"},
      {"[256.1.1.1]", false, 0, "256.1.1.1为无效ip，解析失败！"},
      {"", false, 0, "获取的内容长度不对，不能转换为ip！"},
      {"no address", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so LogHas only sees the lines this case wrote.
    TempClientFolder folder;
    uint32_t uAddress = 0;
    EXPECT_EQ(c.bFound, CNetChk_CarrierQuery::ParsePageAddress(c.strPage, uAddress)) << c.strPage;
    // uAddress starts at 0, and every failing case expects that same 0.
    EXPECT_EQ(c.uAddress, uAddress) << c.strPage;
    if (c.szLogLine) {
      EXPECT_TRUE(folder.LogHas(c.szLogLine)) << c.strPage;
    }
  }
}

TEST(CarrierQueryTest, FirstMatchingRowDecides) {
  TempClientFolder folder;
  folder.WriteDataFile("config/sys/IP.csv", kTable);
  CTabFile table;
  ASSERT_TRUE(table.Load("./config/sys/IP.csv"));
  struct {
    const char* szAddress;
    uint32_t uAddress;
    bool bFound;
    std::string strCarrier;
  } cases[] = {
      {"203.0.113.7", 3405803783u, true, "中国电信"},
      {"203.0.113.0", 3405803776u, true, "中国电信"},   // both ends are inside
      {"203.0.113.255", 3405804031u, true, "中国电信"},
      {"10.1.2.3", 167838211u, true, ""},                // the empty carrier row wins
      {"10.2.0.1", 167903233u, true, "中国联通"},
      {"8.8.8.8", 134744072u, false, ""},
  };
  for (const auto& c : cases) {
    std::string strCarrier;
    EXPECT_EQ(c.bFound, CNetChk_CarrierQuery::FindCarrier(table, c.uAddress, strCarrier))
        << c.szAddress;
    EXPECT_EQ(c.strCarrier, strCarrier) << c.szAddress;
  }
}

// The cells are read as 64-bit numbers and cut to their low 32 bits. 4294967301 = 2^32 + 5 becomes
// 5, and the empty start cell becomes 0. The only range is therefore 0..5, which holds 5 but not
// 6.
TEST(CarrierQueryTest, RangeCellsAreSixtyFourBitNumbersCutToThirtyTwo) {
  TempClientFolder folder;
  // 4294967296 + 5 keeps the low bits 5; an empty start cell counts as 0.
  folder.WriteDataFile("config/sys/IP.csv", "StartIP,EndIP,Carrier\n,4294967301,甲\n");
  CTabFile table;
  ASSERT_TRUE(table.Load("./config/sys/IP.csv"));
  std::string strCarrier;
  EXPECT_TRUE(CNetChk_CarrierQuery::FindCarrier(table, 5, strCarrier));
  EXPECT_EQ("甲", strCarrier);
  EXPECT_FALSE(CNetChk_CarrierQuery::FindCarrier(table, 6, strCarrier));
}

// A lookup page server answering every GET with one scripted answer.
class LookupTest : public ::testing::Test {
 protected:
  // Each call replaces the earlier server. The answer is sent on every connection, whatever the
  // request says.
  void Serve(const std::string& strAnswer) {
    m_pServer.reset(new LoopbackServer([strAnswer](platform::TcpSocket& connection, const std::string&) {
      LoopbackServer::SendAll(connection, strAnswer);
    }));
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(m_pServer->Port()) + "/ip2city.asp";
  }
  // The "unchanged" seed shows that the query always writes a result, even when it falls back to
  // the default.
  std::string Query() {
    std::string strResult = "unchanged";
    // A null abort handle means this query cannot be cut short from outside.
    CNetChk_CarrierQuery(Url(), nullptr).QueryCarrier(strResult);
    return strResult;
  }

  TempClientFolder m_Folder;
  std::unique_ptr<LoopbackServer> m_pServer;
};

// The log prints numbers as signed 32-bit values. 3405803783 − 2^32 = −889163513, and the range
// ends 3405803776 and 3405804031 print as −889163520 and −889163265. Exactly one GET reaches the
// server, and the page file is gone afterwards.
TEST_F(LookupTest, FindsTheCarrierOfTheExitAddress) {
  m_Folder.WriteDataFile("config/sys/IP.csv", kTable);
  Serve(LoopbackServer::HttpAnswer("<html>您的IP是：[203.0.113.7] 来自：某地</html>"));
  EXPECT_EQ("中国电信", Query());
  const std::string strLog = m_Folder.LogText();
  // 203.0.113.7 is above 2^31 and shows as a negative number.
  EXPECT_NE(std::string::npos,
            strLog.find("获得了玩家出口ip，为203.0.113.7，解析出来的数字为-889163513！"));
  EXPECT_NE(std::string::npos, strLog.find("该ip在ip段 -889163520 到 -889163265"));
  EXPECT_FALSE(TestFileExists(m_Folder.Data() + "/" + "userip.txt"));
  ASSERT_EQ(1u, m_pServer->Requests().size());
  EXPECT_EQ(0u, m_pServer->Requests()[0].find("GET /ip2city.asp HTTP/1.1\r\n"));
}

TEST_F(LookupTest, PagesWithoutAUsableAddressGiveTheDefault) {
  struct {
    std::string strPage;
    const char* szLogLine;  // null: no lookup error line at all
  } cases[] = {
      {"[x][203.0.113.7]", "x为无效ip，解析失败！"},
      {"[255.255.255.255]", "255.255.255.255为无效ip，解析失败！"},
      {"no brackets here", nullptr},
      {"[]", nullptr},
      {"[203.0.113.7 and far too long]", nullptr},
      {"", "获取的内容长度不对，不能转换为ip！"},
      {"[8.8.8.8]", nullptr},  // an address in no range
  };
  for (const auto& c : cases) {
    // A fresh folder and a fresh server per case keep each case's log and page file apart.
    TempClientFolder folder;
    folder.WriteDataFile("config/sys/IP.csv", kTable);
    Serve(LoopbackServer::HttpAnswer(c.strPage));
    EXPECT_EQ("其他", Query()) << c.strPage;
    const std::string strLog = folder.LogText();
    if (c.szLogLine)
      EXPECT_NE(std::string::npos, strLog.find(c.szLogLine)) << c.strPage;
    else
      EXPECT_EQ(std::string::npos, strLog.find("[WL_ERROR]")) << c.strPage << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("该ip在ip段")) << c.strPage;
    EXPECT_FALSE(TestFileExists(folder.Data() + "/" + "userip.txt")) << c.strPage;
  }
}

// A 404, a connection closed with no answer, and a page of more than 5 MB all count as a failed
// download. Each one logs the download failure line and still removes the page file. The next test
// shows that a page of just over 1 MB is read.
TEST_F(LookupTest, FailedDownloadsGiveTheDefault) {
  const std::string strBig(5 * 1024 * 1024, 'x');
  const std::string answers[] = {
      "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found",
      "",  // closes without an answer
      LoopbackServer::HttpAnswer(strBig + "[203.0.113.7]"),  // a runaway page
  };
  for (const std::string& strAnswer : answers) {
    TempClientFolder folder;
    folder.WriteDataFile("config/sys/IP.csv", kTable);
    Serve(strAnswer);
    EXPECT_EQ("其他", Query());
    EXPECT_NE(std::string::npos, folder.LogText().find("下载临时ip文件失败！"));
    EXPECT_FALSE(TestFileExists(folder.Data() + "/" + "userip.txt"));
  }
}

TEST_F(LookupTest, LargePageWithinTheLimitIsRead) {
  m_Folder.WriteDataFile("config/sys/IP.csv", kTable);
  Serve(LoopbackServer::HttpAnswer(std::string(1024 * 1024, 'x') + "[10.2.0.1]"));
  EXPECT_EQ("中国联通", Query());
}

// The table is read before the download, so a missing table means the server sees no request.
TEST_F(LookupTest, MissingTableSkipsTheDownload) {
  Serve(LoopbackServer::HttpAnswer("[203.0.113.7]"));
  EXPECT_EQ("其他", Query());
  EXPECT_NE(std::string::npos, m_Folder.LogText().find("读ip表[./config/sys/IP.csv]失败！"));
  EXPECT_TRUE(m_pServer->Requests().empty());
}

// A table with only its header row loads, so the page is still fetched, but no row can match.
TEST_F(LookupTest, HeaderOnlyTableStillFetchesThePage) {
  m_Folder.WriteDataFile("config/sys/IP.csv", "StartIP,EndIP,Carrier\n");
  Serve(LoopbackServer::HttpAnswer("[203.0.113.7]"));
  EXPECT_EQ("其他", Query());
  EXPECT_EQ(1u, m_pServer->Requests().size());
  EXPECT_EQ(std::string::npos, m_Folder.LogText().find("该ip在ip段"));
}

// The leftover file is made read-only for owner, group and others before the query runs.
TEST_F(LookupTest, ReadOnlyLeftoverPageFileIsReplacedAndDeleted) {
  m_Folder.WriteDataFile("config/sys/IP.csv", kTable);
  m_Folder.WriteDataFile("userip.txt", "old");
  std::filesystem::permissions(m_Folder.Data() + "/userip.txt",
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  Serve(LoopbackServer::HttpAnswer("[10.2.0.1]"));
  // Whether or not the read-only file can be written over, the lookup ends
  // with no page file left behind.
  Query();
  EXPECT_FALSE(TestFileExists(m_Folder.Data() + "/" + "userip.txt"));
}

// The handler holds the connection until the server stops; it refers to server by reference, which
// works because it only runs once a connection arrives. A second thread aborts after 200 ms, and
// the query must return within 5 s. It gives the default, logs no download failure line and leaves
// no page file.
TEST_F(LookupTest, AbortEndsAStalledDownload) {
  m_Folder.WriteDataFile("config/sys/IP.csv", kTable);
  LoopbackServer server([&server](platform::TcpSocket&, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  platform::DownloadAbort abort;
  std::thread cutter([&abort] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    abort.Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  std::string strResult;
  CNetChk_CarrierQuery("http://127.0.0.1:" + std::to_string(server.Port()) + "/ip2city.asp",
                       &abort)
      .QueryCarrier(strResult);
  const auto spent = std::chrono::steady_clock::now() - start;
  cutter.join();
  EXPECT_EQ("其他", strResult);
  EXPECT_LT(spent, std::chrono::seconds(5));
  // The abort stops an upload, which ends silently.
  EXPECT_EQ(std::string::npos, m_Folder.LogText().find("下载临时ip文件失败！"));
  EXPECT_FALSE(TestFileExists(m_Folder.Data() + "/" + "userip.txt"));
}

// With no netcheck.ini in the folder the build default is used. A file with an IpLookupUrl key in
// its [netcheck] section overrides that default.
TEST_F(LookupTest, LookupUrlComesFromTheIniOrTheBuild) {
  EXPECT_EQ(CNetChk_CarrierQuery::GetDefaultLookupUrl(), CNetChk_CarrierQuery::ReadLookupUrl());
  m_Folder.WriteDataFile("netcheck.ini", "[netcheck]\r\nIpLookupUrl=http://127.0.0.1:1/ip2city.asp\r\n");
  EXPECT_EQ("http://127.0.0.1:1/ip2city.asp", CNetChk_CarrierQuery::ReadLookupUrl());
}

}  // namespace
