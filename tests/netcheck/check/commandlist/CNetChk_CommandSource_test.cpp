// Downloading the command list from a real HTTP server on the loopback
// interface, the cache beside the executable, and the fallbacks down to the
// old table.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/CommandSourceFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/UnopenableUrls.h"
#include "netcheck/check/commandlist/CNetChk_CommandDownload.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "platform/charset.h"

namespace {

using Mode = LoopbackHttpServer::Mode;

// Elapsed time in seconds as a double, for the upper bounds on how long fetches and inits may
// take.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- FetchData ------------------------------------------------------------------

TEST_F(DownloadTest, FetchCountsAnyAnswerAndAppendsTheWholeBody) {
  std::string big(300000, '\0');
  // Because 31 is odd, every 256 bytes run through all byte values, zero included, so a byte that
  // is dropped, moved or cut at a nul breaks the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  server_.Route("/big", Mode::kReply, 200, big);
  // Chunked transfer with an odd length, so the body must be joined across chunks.
  server_.Route("/chunked", Mode::kChunked, 200, big.substr(0, 123457));
  server_.Route("/error", Mode::kReply, 500, "<html>server error</html>");

  // FetchData appends to what out already holds; the kept prefix shows it does not clear it.
  std::string out = "kept:";
  ASSERT_TRUE(CNetChk_CommandDownload::FetchData(server_.Url("/big"), out, 5));
  EXPECT_EQ("kept:" + big, out);
  out.clear();
  ASSERT_TRUE(CNetChk_CommandDownload::FetchData(server_.Url("/chunked"), out, 5));
  EXPECT_EQ(big.substr(0, 123457), out);
  out.clear();
  // A 500 or a 404 still returns true with its body. Any HTTP answer counts as fetched, and
  // judging the content is left to the caller.
  ASSERT_TRUE(CNetChk_CommandDownload::FetchData(server_.Url("/error"), out, 5));
  EXPECT_EQ("<html>server error</html>", out);
  out.clear();
  ASSERT_TRUE(CNetChk_CommandDownload::FetchData(server_.Url("/nowhere"), out, 5));  // a 404 page
  EXPECT_EQ("<html>not found</html>", out);

  EXPECT_TRUE(LogHas("FetchData==>" + server_.Url("/big") + "开启下载"));
  EXPECT_TRUE(LogHas("FetchData==>" + server_.Url("/error") + "下载成功"));
}

TEST_F(DownloadTest, FetchAsksForAFreshCopyWithoutAnAgentName) {
  std::string out;
  ASSERT_TRUE(CNetChk_CommandDownload::FetchData(server_.Url("/x"), out, 5));
  ASSERT_EQ(1u, server_.Requests().size());
  const std::string request = server_.Requests()[0];
  // The request line must come first with two no-cache headers, and no User-Agent header may be
  // sent.
  EXPECT_EQ(0u, request.find("GET /x HTTP/1.1\r\n"));
  EXPECT_NE(std::string::npos, request.find("Cache-Control: no-cache\r\n"));
  EXPECT_NE(std::string::npos, request.find("Pragma: no-cache\r\n"));
  EXPECT_EQ(std::string::npos, request.find("User-Agent"));
}

TEST_F(DownloadTest, FetchGivesUpOnASilentServerAfterItsTimeout) {
  server_.Route("/hang", Mode::kHang, 200, "");
  server_.Route("/half", Mode::kHeadersThenHang, 200, std::string(1000, 'h'));
  std::string out;
  auto start = std::chrono::steady_clock::now();
  // A server that never answers fails the open within the one-second timeout plus slack, leaving
  // out empty and logging the library's code and the address.
  EXPECT_FALSE(CNetChk_CommandDownload::FetchData(server_.Url("/hang"), out, 1));
  EXPECT_LT(SecondsSince(start), 4.0);
  EXPECT_TRUE(out.empty());
  // The number is the transfer library's own (libcurl's or WinINet's time-out code).
  EXPECT_TRUE(LogHas("InternetOpenUrl failed:"));
  EXPECT_TRUE(LogHas(" " + server_.Url("/hang")));

  // Two seconds here: on a busy machine WinINet can take longer than one to
  // hand over the headers, and the open would time out before the body.
  start = std::chrono::steady_clock::now();
  // Headers arrive and then only half the body, so the open succeeds and the read times out. The
  // 500 bytes that came stay in out.
  EXPECT_FALSE(CNetChk_CommandDownload::FetchData(server_.Url("/half"), out, 2));
  EXPECT_LT(SecondsSince(start), 6.0);
  EXPECT_EQ(std::string(500, 'h'), out);  // what arrived stays
  EXPECT_TRUE(LogHas("InternetReadFile failed:"));
}

// A server that never stops sending is cut off at the command list's size
// bound; one that drips its bytes slower than anything ends but never goes
// quiet long enough for the silence limit is cut off at the overall deadline.
TEST_F(DownloadTest, FetchStopsAnEndlessAnswerAtItsSizeBoundAndDeadline) {
  server_.Route("/endless", Mode::kEndless, 200, std::string(65536, 'e'));
  server_.Route("/trickle", Mode::kTrickle, 200, "t");
  std::string out;
  // With a 30-second timeout, only the size bound of 1 << 20 bytes can stop the endless body.
  EXPECT_FALSE(CNetChk_CommandDownload::FetchData(server_.Url("/endless"), out, 30));
  EXPECT_GT(out.size(), 0u);
  EXPECT_LE(out.size(), 1u << 20);
  EXPECT_TRUE(LogHas("InternetReadFile failed:"));  // the library's size-exceeded code

  out.clear();
  // The trickle never pauses for a whole second, so only the overall deadline ends it, after some
  // bytes have come.
  EXPECT_FALSE(CNetChk_CommandDownload::FetchData(server_.Url("/trickle"), out, 1));
  EXPECT_FALSE(out.empty());
  EXPECT_TRUE(LogHas("InternetReadFile failed:"));  // the library's time-out code
}

TEST_F(DownloadTest, FetchFailsToOpenUnreachableAndUnsupportedAddresses) {
  // The port is read before the server stops, so the addresses point at a port nobody listens on.
  const int closedPort = server_.Port();
  server_.Stop();
  for (const std::string& url : UnopenableUrls(closedPort)) {
    std::string out;
    EXPECT_FALSE(CNetChk_CommandDownload::FetchData(url, out, 1)) << url;
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(LogHas("InternetOpenUrl failed:")) << url;
    EXPECT_TRUE(LogHas(" " + url)) << url;
  }
}

// ---- initNewCommandMgr ------------------------------------------------------------

TEST_F(DownloadTest, TriesTheAddressesInTurnAndCachesTheFirstAcceptedList) {
  server_.Route("/error", Mode::kReply, 404, "<html>no such file</html>");
  server_.Route("/hang", Mode::kHang, 200, "");
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  server_.Route("/later", Mode::kReply, 200, Seal(CommandList("0", "后")));
  // Tried in order: /error answers with a page that is no command list, /hang times out, /good is
  // accepted, and /later is never asked for.
  WriteUpdateUrls(Element("net_check", "/error") + Element("net_check2", "/hang") +
                  Element("net_check3", "/good") + Element("net_check4", "/later"));
  WriteClientFile("net_check.xml", Seal(CommandList("0", "旧缓存")));

  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_EQ("好", FirstTips());
  // Group 4 of the parallel groups holds the list's command, so the accepted list was parsed as
  // well as stored.
  EXPECT_EQ("ping -c 4 1.2.3.4", mgr_.GetParallelGroups().at(4)[0].m_strContent);
  EXPECT_EQ(1, server_.Hits("/error"));
  EXPECT_EQ(1, server_.Hits("/hang"));
  EXPECT_EQ(1, server_.Hits("/good"));
  EXPECT_EQ(0, server_.Hits("/later"));
  // The cache now holds what was downloaded.
  EXPECT_EQ(Seal(CommandList("0", "好")), ReadClientFile("net_check.xml"));
  // One accepted address means no failure line, even though two addresses failed before it.
  EXPECT_FALSE(LogHas("下载失败"));
}

TEST_F(DownloadTest, StopsTheAddressListAtTheFirstMissingNumber) {
  server_.Route("/first", Mode::kReply, 404, "nothing");
  server_.Route("/third", Mode::kReply, 200, Seal(CommandList("0", "三")));
  // net_check2 is absent, so net_check3 is never asked for; once /first fails, the cache supplies
  // the list.
  WriteUpdateUrls(Element("net_check", "/first") + Element("net_check3", "/third"));
  WriteClientFile("net_check.xml", Seal(CommandList("0", "缓存")));
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_EQ(1, server_.Hits("/first"));
  EXPECT_EQ(0, server_.Hits("/third"));
  EXPECT_EQ("缓存", FirstTips());
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::initNewCommandMgr网络检测命令配置表下载失败！"));
}

// A file that asks for the old table moves on to the next address and, after
// the last one, to the cache; it never replaces the cache.
TEST_F(DownloadTest, AFileAskingForTheOldTableFallsBackToTheCache) {
  server_.Route("/old", Mode::kReply, 200, Seal(CommandList("1", "旧")));
  WriteUpdateUrls(Element("net_check", "/old"));
  const std::string cache = Seal(CommandList("0", "缓存"));
  WriteClientFile("net_check.xml", cache);
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_EQ("缓存", FirstTips());
  // The cache file is unchanged byte for byte: a list asking for the old table never overwrites
  // it.
  EXPECT_EQ(cache, ReadClientFile("net_check.xml"));
  EXPECT_TRUE(LogHas("使用旧配置表"));
}

TEST_F(DownloadTest, WithoutDownloadOrCacheInitFallsBackToTheOldTable) {
  // A body without the sealed container fails, and with no cache initNewCommandMgr returns false
  // and loads no commands.
  server_.Route("/bad", Mode::kReply, 200, "plain text, no container");
  WriteUpdateUrls(Element("net_check", "/bad"));
  WriteOldTable();
  // Stderr is captured only to keep the expected error output out of the test log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mgr_.initNewCommandMgr());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::loadEncryptXml " + client_ + "net_check.xml打开失败"));
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::initNewCommandMgr本地网络检测命令配置表读取失败！"));
  EXPECT_TRUE(mgr_.GetSerialCommands().empty());

  CNetChk_CommandMgr mgr(Context());
  mgr.SetFetchTimeout(1);
  testing::internal::CaptureStderr();
  // Init on a fresh manager falls back to the old table that WriteOldTable wrote. It gives one
  // serial command and that table's target file name, and it creates no cache file.
  ASSERT_TRUE(mgr.Init());
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(1u, mgr.GetSerialCommands().size());
  EXPECT_EQ("旧表命令", mgr.GetSerialCommands()[0].m_strDescription);
  EXPECT_EQ("旧表.txt", mgr.GetTargetFileName());
  EXPECT_FALSE(ClientFileExists("net_check.xml"));
}

TEST_F(DownloadTest, AContainerClaimingMoreThanItHoldsEndsTheNewConfiguration) {
  std::string oversized = Seal(CommandList("0", "x"));
  oversized[oversized.size() - 2] = '\x7f';  // the length word now far exceeds the blocks
  server_.Route("/oversized", Mode::kReply, 200, oversized);
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  // The oversized container comes first, so the test shows whether /good is reached after it.
  WriteUpdateUrls(Element("net_check", "/oversized") + Element("net_check2", "/good"));
  const std::string cache = Seal(CommandList("0", "缓存"));
  WriteClientFile("net_check.xml", cache);
  WriteOldTable();

  ASSERT_TRUE(mgr_.Init());
  // Unlike a truncated download, which only moves on to the next address, this container raises an
  // exception inside initNewCommandMgr. Catching it ends the new configuration as a whole: /good
  // is not asked for, the cache is not read and stays as it was, and Init uses the old table.
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::initNewCommandMgr捕获异常"));
  EXPECT_EQ(0, server_.Hits("/good"));
  EXPECT_EQ("旧表.txt", mgr_.GetTargetFileName());
  EXPECT_TRUE(mgr_.GetParallelGroups().empty());
  EXPECT_EQ(cache, ReadClientFile("net_check.xml"));
}

TEST_F(DownloadTest, ATruncatedDownloadIsASourceErrorAndTheNextAddressIsTried) {
  std::string truncated = Seal(CommandList("0", "x"));
  // Three bytes short, the container fails to unseal; this counts as a source error, and the next
  // address is tried.
  truncated.resize(truncated.size() - 3);
  server_.Route("/truncated", Mode::kReply, 200, truncated);
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  WriteUpdateUrls(Element("net_check", "/truncated") + Element("net_check2", "/good"));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(u8"源文件错误"));
  EXPECT_EQ("好", FirstTips());
}

TEST_F(DownloadTest, ABrokenAddressListIsReportedAndTheCacheIsNotRead) {
  WriteClientFile("net_check.xml", Seal(CommandList("0", "缓存")));
  const struct {
    const char* file;  // null: no update_url.xml at all
    const char* log;
  } cases[] = {
      {nullptr, "CNetChk_CommandMgr::initNewCommandMgr 读取update_url.xml失败"},
      {"", "读取update_url.xml失败"},
      {"<update><net_check>http://127.0.0.1/a</net_check>", "读取update_url.xml失败"},
      {"<update><other>http://127.0.0.1/a</other></update>",
       "CNetChk_CommandMgr::initNewCommandMgr update_url.xml中net_check未配置，请检查配表"},
  };
  // The cache exists in every case but is never read, because a broken address list ends
  // initNewCommandMgr before the cache is reached.
  for (const auto& c : cases) {
    if (c.file) {
      WriteClientFile("patch/update_url.xml", c.file);
    } else {
      std::remove((client_ + "patch/update_url.xml").c_str());
    }
    CNetChk_CommandMgr mgr(Context());
    EXPECT_FALSE(mgr.initNewCommandMgr());
    // The expected text is converted from GBK to UTF-8 only for the failure message.
    EXPECT_TRUE(LogHas(c.log)) << platform::GbkToUtf8(c.log);
    EXPECT_TRUE(mgr.GetSerialCommands().empty());
  }
}

// Files saved by editors that put the UTF-8 byte order mark in front.
TEST_F(DownloadTest, ReadsFilesThatStartWithAByteOrderMark) {
  const std::string mark = "\xEF\xBB\xBF";
  // The byte order mark goes inside the sealed list as well as in front of update_url.xml, which
  // also uses CRLF line ends.
  server_.Route("/good", Mode::kReply, 200, Seal(mark + CommandList("0", "好")));
  WriteClientFile("patch/update_url.xml",
                  mark + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<update>\r\n" +
                      Element("net_check", "/good") + "</update>\r\n");
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_EQ("好", FirstTips());
  EXPECT_EQ(1, server_.Hits("/good"));
}

TEST_F(DownloadTest, AnAddressWithoutTextIsSkipped) {
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  // The empty first element is skipped with a log line, and the next number is still tried.
  WriteUpdateUrls("<net_check></net_check>\n" + Element("net_check2", "/good"));
  ASSERT_TRUE(mgr_.initNewCommandMgr());
  EXPECT_EQ("好", FirstTips());
  EXPECT_TRUE(LogHas("update_url.xml中net_check没有地址"));
}

TEST_F(DownloadTest, WithoutAKeyTheNewConfigurationIsNotTried) {
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  WriteUpdateUrls(Element("net_check", "/good"));
  // This ini has no CommandListKey, so no download is attempted and Init goes straight to the old
  // table.
  WriteIni("[netcheck]\nClient=0\n");
  WriteOldTable();
  ASSERT_TRUE(mgr_.Init());
  EXPECT_EQ(0, server_.Hits("/good"));
  EXPECT_TRUE(LogHas("CommandListKey"));
  EXPECT_EQ("旧表.txt", mgr_.GetTargetFileName());
}

// The program asked to close while a slow server holds the download: the
// download ends at once, the next address is not tried, the cache still
// gives its list; without one the old table is left alone, as its failure
// would show boxes to a player who is leaving.
TEST_F(DownloadTest, ACloseRequestEndsTheDownloadAndTheAddressList) {
  server_.Route("/slow", Mode::kSlowTrickle, 200, "slow");
  server_.Route("/good", Mode::kReply, 200, Seal(CommandList("0", "好")));
  WriteUpdateUrls(Element("net_check", "/slow") + Element("net_check2", "/good"));
  WriteOldTable();
  // The log is kept across both rounds, so the expected counts of the close lines grow with the
  // round number.
  int round = 0;
  for (bool cached : {true, false}) {
    SCOPED_TRACE(cached);
    ++round;
    if (cached) WriteClientFile("net_check.xml", Seal(CommandList("0", "缓存")));
    else std::remove((client_ + "net_check.xml").c_str());
    CNetChk_CommandMgr mgr(Context());
    // A 30-second timeout rules out a time-out. Only the stop request, true after half a second,
    // can end the slow download inside two seconds.
    mgr.SetFetchTimeout(30);
    const auto start = std::chrono::steady_clock::now();
    mgr.SetStopRequest([start] { return SecondsSince(start) > 0.5; });
    // Init succeeds only with a cache; without one, the old table is not read either and no
    // commands are loaded.
    EXPECT_EQ(cached, mgr.Init());
    EXPECT_LT(SecondsSince(start), 2.0);
    EXPECT_EQ(0, server_.Hits("/good"));
    EXPECT_EQ(round, CountOf(LogText(), "FetchData==>" + server_.Url("/slow") + "下载已中止，程序正在关闭"));
    EXPECT_EQ(round, CountOf(LogText(), "程序正在关闭，不再下载网络检测命令配置表"));
    if (cached) {
      EXPECT_EQ("缓存", mgr.GetParallelGroups().at(4).at(0).m_strDescription);
    } else {
      EXPECT_TRUE(LogHas("程序正在关闭，不再读取旧配置表"));
      EXPECT_TRUE(mgr.GetSerialCommands().empty());
    }
  }
}

}  // namespace
