/*
 * Tests the upload manager. Start hands a report to a worker thread, and the main thread drives
 * Update on a frame clock that the seams control, here through DriveUntilIdle. Afterwards the
 * tests check the result code, the returned report number, the view calls and the settings the
 * worker writes: the done flag, the server reply and the carrier. Loopback servers script the
 * replies, including split, huge, reset and stalled ones. The time limit is counted in frame-clock
 * milliseconds. A worker cut off by the limit, by a new Start or by Shutdown must leave the
 * settings and views untouched. The carrier lookup runs only once, before the first report that
 * needs it.
 */
#include "netcheck/platform_client/CNetChk_UploadMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TempClientFolder.h"
#include "support/UploadTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The request the settings of SetUpSettings give, written out by hand.
const char kExpectedRequest[] =
    "POST /netcheck/report.asp  HTTP/1.1\n"
    "HOST: 127.0.0.1\n"
    "Pragma: no-cache\n"
    "Content-Type: application/x-www-form-urlencoded\n"
    "Content-Length: 211\n"
    "Connection: Close\n"
    "\n"
    "UserName=koru%5Fplayer"
    "&QuestionType=%E7%BD%91%E7%BB%9C%E6%A3%80%E6%B5%8B"
    "&ServerName=%E4%B8%80%E5%8C%BA"
    "&NetType=%E4%B8%AD%E5%9B%BD%E7%94%B5%E4%BF%A1"
    "&Description=a+b%2Dc"
    "&CheckContent=line1+%40%40%40line2+%40%40%40";

// The failure message text in full; expectations compare it as "warn:" plus this text.
std::string FailedMessage() {
  return "上报失败，结果在";
}

class UploadMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both view slots get the same recorder, so form calls ("hide", "unlock") and message calls
    // ("warn:", "msg:") land in one ordered list.
    m_Mgr.SetViews(&m_Views, &m_Views);
    m_Seams.m_FPS.m_nTotalPassMS = 5000.0;
  }
  void TearDown() override { m_Mgr.Shutdown(); }

  // A server that answers every request with the given bytes and closes.
  void Answer(const std::string& strReply) {
    m_pServer.reset(new LoopbackServer(
        [strReply](platform::TcpSocket& connection, const std::string&) { LoopbackServer::SendAll(connection, strReply); }));
    // The settings are pointed at the new server's port.
    SetUpSettings(m_Seams.m_Config, m_pServer->Port());
  }

  void RunUpload(std::chrono::seconds wallLimit = 20s) {
    m_Mgr.Start();
    // The activity switches to uploading as soon as Start returns, before any Update has run.
    EXPECT_EQ(INetChkActivity::kUploading, m_Seams.m_Activity.m_eState);
    DriveUntilIdle(m_Mgr, m_Seams.m_FPS, wallLimit);
    ASSERT_FALSE(m_Mgr.IsRunning());
    EXPECT_EQ(INetChkActivity::kIdle, m_Seams.m_Activity.m_eState);
  }

  // Runs an upload whose worker fails: the done flag drops to 0, the
  // failure line and strWorkerLine are logged and the failure message shows.
  void ExpectWorkerFailure(const std::string& strWorkerLine) {
    // The flag is set to 1 first, so the test can see the failure reset it to 0.
    m_Seams.m_Config.m_byUploadDone = 1;
    RunUpload();
    EXPECT_EQ(0, m_Seams.m_Config.m_byUploadDone);
    EXPECT_EQ(CNetChk_UploadMgr::kFailed, m_Mgr.GetResult());
    EXPECT_EQ((std::vector<std::string>{"hide", "warn:" + FailedMessage()}), m_Views.m_vecCalls);
    const std::string strLog = m_Folder.LogText();
    EXPECT_NE(std::string::npos, strLog.find(strWorkerLine)) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("[WL_ERROR] [M_Logic]上传失败")) << strLog;
  }

  TempClientFolder m_Folder;
  RecordingViews m_Views;
  UploadSeams m_Seams;
  // This member is declared after m_Seams because members are built in declaration order and the
  // manager takes the seams' context when it is constructed.
  CNetChk_UploadMgr m_Mgr{m_Seams.Context()};
  std::unique_ptr<LoopbackServer> m_pServer;
};

// The sent length of 367 in the log is the 156 bytes of request line and headers plus the 211-byte
// body. The number 12345 comes from the "{ret=12345}" inside the reply. The reply is stored whole,
// headers included.
TEST_F(UploadMgrTest, AcceptedReportSendsTheExactRequest) {
  const std::string strReply =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>{ret=12345}</html>";
  Answer(strReply);
  RunUpload();

  ASSERT_EQ(1u, m_pServer->Requests().size());
  EXPECT_EQ(kExpectedRequest, m_pServer->Requests()[0]);
  EXPECT_EQ(1, m_Seams.m_Config.m_byUploadDone);
  EXPECT_EQ(strReply, m_Seams.m_Config.m_strServerReply);
  EXPECT_EQ(CNetChk_UploadMgr::kAccepted, m_Mgr.GetResult());
  EXPECT_EQ(12345, m_Mgr.GetReturnValue());
  EXPECT_EQ((std::vector<std::string>{"hide", "msg:上报成功，编号12345"}), m_Views.m_vecCalls);

  const std::string strLog = m_Folder.LogText();
  const char* const lines[] = {
      "[WL_MUST] [M_Logic]创建socket成功！",
      "[WL_MUST] [M_Logic]创建连接成功！",
      "[WL_MUST] [M_Common]发送长度 367 , 实际长度 367",
      "[WL_MUST] [M_Logic]接收数据，recevbuf = \n【HTTP/1.1 200 OK",
      "[WL_MUST] [M_Logic]接受数据成功， g_DetailInfo.received = HTTP/1.1 200 OK",
      "[WL_MUST] [M_Logic]发送请求并接收成功！",
      "[WL_WARNING] [M_Logic]平台返回数据为 HTTP/1.1 200 OK",
      "[WL_MUST] [M_Logic]得到返回数据中ret= 12345",
  };
  // Each line is searched from where the previous one was found, so the lines must appear in the
  // log in this order.
  size_t uPos = 0;
  for (const char* szLine : lines) {
    size_t uFound = strLog.find(szLine, uPos);
    ASSERT_NE(std::string::npos, uFound) << szLine << "\n" << strLog;
    uPos = uFound;
  }
}

// -3, -2 and -1 map to their own results. A non-numeric ret counts as accepted with number 0, and
// a "}" before "{ret=" or an empty reply counts as a parse failure. Only -2 gives "unlock" instead
// of "hide". Every case leaves the done flag at 1, unlike the worker failures below, which drop it
// to 0.
TEST_F(UploadMgrTest, RepliesMapToResults) {
  struct {
    std::string strReply;
    int nResult;
    std::vector<std::string> vecCalls;  // with the form visible
    const char* szLogLine;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n{ret=-3}", CNetChk_UploadMgr::kRepeatedIn10Min,
       {"hide", "warn:十分钟内已上报，编号0"}, "10分钟内重复登陆!"},
      {"{ret=-2}", CNetChk_UploadMgr::kUnknownAccount, {"unlock", "warn:账号不存在%d"},
       "账号不存在!"},
      {"{ret=-1}", CNetChk_UploadMgr::kFailed, {"hide", "warn:" + FailedMessage()},
       "服务器不存在!"},
      {"{ret=abc}", CNetChk_UploadMgr::kAccepted, {"hide", "msg:上报成功，编号0"},
       "得到返回数据中ret= 0"},
      {"} before {ret=5}", CNetChk_UploadMgr::kFailed, {"hide", "warn:" + FailedMessage()},
       "解析返回数据失败，没有找到{ret=xxx}！"},
      {"", CNetChk_UploadMgr::kFailed, {"hide", "warn:" + FailedMessage()},
       "解析返回数据失败，没有找到{ret=xxx}！"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh folder, recorder and manager, but shares m_Seams, so the settings
    // carry over from one case to the next.
    TempClientFolder folder;
    RecordingViews views;
    CNetChk_UploadMgr mgr(m_Seams.Context());
    mgr.SetViews(&views, &views);
    Answer(c.strReply);
    mgr.Start();
    DriveUntilIdle(mgr, m_Seams.m_FPS, 20s);
    EXPECT_EQ(c.nResult, mgr.GetResult()) << c.strReply;
    EXPECT_EQ(c.vecCalls, views.m_vecCalls) << c.strReply;
    EXPECT_NE(std::string::npos, folder.LogText().find(c.szLogLine)) << c.strReply;
    EXPECT_EQ(1, m_Seams.m_Config.m_byUploadDone) << c.strReply;
    mgr.Shutdown();
  }
}

// A -3 reply has no number of its own, so the message repeats 777 from the earlier accepted
// report.
TEST_F(UploadMgrTest, RepeatedReportKeepsTheLastAcceptedNumber) {
  Answer("{ret=777}");
  RunUpload();
  Answer("{ret=-3}");
  RunUpload();
  EXPECT_EQ(CNetChk_UploadMgr::kRepeatedIn10Min, m_Mgr.GetResult());
  EXPECT_EQ(777, m_Mgr.GetReturnValue());
  EXPECT_EQ("十分钟内已上报，编号777", m_Views.m_vecMessages.back());
}

// With the form not visible, neither "hide" nor "unlock" is called; only the messages appear.
TEST_F(UploadMgrTest, HiddenFormIsLeftAlone) {
  m_Views.m_bVisible = false;
  Answer("{ret=-2}");
  RunUpload();
  Answer("{ret=1}");
  RunUpload();
  EXPECT_EQ((std::vector<std::string>{"warn:账号不存在%d", "msg:上报成功，编号1"}),
            m_Views.m_vecCalls);
}

// Sending one byte every 2 ms forces several receive calls. The pieces are joined into one reply,
// and each receive logs its own line.
TEST_F(UploadMgrTest, ReplyInOneBytePiecesIsReadAsOneText) {
  const std::string strReply = "HTTP/1.1 200 OK\r\n\r\n{ret=42}";
  m_pServer.reset(new LoopbackServer([strReply](platform::TcpSocket& connection, const std::string&) {
    for (char c : strReply) {
      LoopbackServer::SendAll(connection, std::string(1, c));
      std::this_thread::sleep_for(2ms);
    }
  }));
  SetUpSettings(m_Seams.m_Config, m_pServer->Port());
  RunUpload();
  EXPECT_EQ(strReply, m_Seams.m_Config.m_strServerReply);
  EXPECT_EQ(42, m_Mgr.GetReturnValue());
  EXPECT_GE(CountOf(m_Folder.LogText(), "接收数据，recevbuf"), 2);
}

// The 1200-byte pad header pushes {ret=9} past the first 500-byte chunk. The second reply checks
// that all 10 MB are kept. nExpected goes 9 and then 10 for the two replies.
TEST_F(UploadMgrTest, ReplyOverManyChunksAndTenMegabytes) {
  // Headers longer than a 500-byte chunk put the result in a later chunk; a
  // 10 MB reply is read to its end.
  const std::string replies[] = {
      "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(1200, 'p') + "\r\n\r\n{ret=9}",
      std::string(10 * 1024 * 1024, 'z') + "{ret=10}",
  };
  int nExpected = 9;
  for (const std::string& strReply : replies) {
    Answer(strReply);
    testing::internal::CaptureStdout();  // one console line per chunk
    RunUpload(120s);  // 20 000 log lines, slow on a console under Wine
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(strReply.size(), m_Seams.m_Config.m_strServerReply.size());
    EXPECT_EQ(nExpected++, m_Mgr.GetReturnValue());
  }
}

// The 14 bytes are "{ret=3}", a zero and "hidden". Everything after the zero, including the added
// "!", is missing from the stored reply, and the ret is still read.
TEST_F(UploadMgrTest, ZeroByteInAChunkEndsThatChunksText) {
  Answer(std::string("{ret=3}\0hidden", 14) + "!");
  RunUpload();
  EXPECT_EQ("{ret=3}", m_Seams.m_Config.m_strServerReply);
  EXPECT_EQ(3, m_Mgr.GetReturnValue());
}

TEST_F(UploadMgrTest, RefusedConnectionFails) {
  SetUpSettings(m_Seams.m_Config, LoopbackServer::ClosedPort());
  // The expected error code comes from the platform's code for a refused connection.
  ExpectWorkerFailure("[WL_ERROR] [M_Common]连接请求失败，错误码[" +
                      std::to_string(platform::SocketErrorCode(platform::SocketFailure::kRefused)) +
                      "]");
  EXPECT_EQ(std::string::npos, m_Folder.LogText().find("创建连接成功！"));
}

TEST_F(UploadMgrTest, ConnectionResetDuringTheReplyFails) {
  // The test is skipped where the loopback server cannot reset a connection.
  if (!LoopbackServer::CanReset()) GTEST_SKIP() << "a server here cannot reset a connection";
  // A reset instead of an orderly close: the reply is incomplete, so even the
  // {ret=7} already received does not count.
  m_pServer.reset(new LoopbackServer([](platform::TcpSocket& connection, const std::string&) {
    LoopbackServer::SendAll(connection, "{ret=7}");
    std::this_thread::sleep_for(100ms);
    connection.CloseWithReset();
  }, LoopbackServer::Read::kHeadersOnly));
  SetUpSettings(m_Seams.m_Config, m_pServer->Port());
  ExpectWorkerFailure(
      "[WL_ERROR] [M_Common]接收数据失败，错误代码 " +
      std::to_string(platform::SocketErrorCode(platform::SocketFailure::kReset)));
  // A reply cut short by a reset is not parsed at all, even though "{ret=7}" had already arrived.
  EXPECT_EQ(std::string::npos, m_Folder.LogText().find("得到返回数据中ret="));
}

// A server that reads the request and then says nothing until released.
class StallingServer {
 public:
  // Each connection is counted, then held until Release or until the server stops, and only then
  // answered with {ret=555}.
  StallingServer()
      : m_Server([this](platform::TcpSocket& connection, const std::string&) {
          ++m_nConnections;
          while (!m_bRelease.load() && !m_Server.Stopping()) std::this_thread::sleep_for(5ms);
          LoopbackServer::SendAll(connection, "{ret=555}");
        }) {}
  void Release() { m_bRelease.store(true); }
  int Connections() const { return m_nConnections.load(); }
  LoopbackServer& Server() { return m_Server; }

 private:
  std::atomic<bool> m_bRelease{false};
  std::atomic<int> m_nConnections{0};
  // Declared after the two atomics so that they exist before the server can run the handler that
  // uses them.
  LoopbackServer m_Server;
};

// The limit is 1000 ms and the clock starts 300 ms below 2^32 − 1. At +1000 the clock has passed
// the 32-bit wrap, yet the elapsed time still counts as exactly 1000, and the upload keeps
// running. At +1001 it is over the limit and the upload is cut off.
TEST_F(UploadMgrTest, TimeLimitIsCountedOnTheFrameClock) {
  StallingServer stall;
  SetUpSettings(m_Seams.m_Config, stall.Server().Port());
  m_Seams.m_Config.m_nUploadLimitMs = 1000;
  // Starting just below the 32-bit wrap of the frame clock.
  const double dStart = 4294967295.0 - 300.0;
  m_Seams.m_FPS.m_nTotalPassMS = dStart;
  m_Mgr.Start();
  while (stall.Connections() == 0) std::this_thread::sleep_for(5ms);

  m_Seams.m_FPS.m_nTotalPassMS = dStart + 1000.0;  // exactly the limit
  m_Mgr.Update();
  EXPECT_TRUE(m_Mgr.IsRunning());
  EXPECT_TRUE(m_Views.m_vecCalls.empty());

  m_Seams.m_FPS.m_nTotalPassMS = dStart + 1001.0;
  m_Mgr.Update();
  EXPECT_FALSE(m_Mgr.IsRunning());
  EXPECT_EQ(INetChkActivity::kIdle, m_Seams.m_Activity.m_eState);
  EXPECT_EQ(CNetChk_UploadMgr::kFailed, m_Mgr.GetResult());
  EXPECT_EQ((std::vector<std::string>{"hide", "warn:" + FailedMessage()}), m_Views.m_vecCalls);
  EXPECT_NE(std::string::npos,
            m_Folder.LogText().find("[WL_ERROR] [M_Logic]上传时间太长，超过了上限，将终止。"));
}

// 0xAB and "before" are marker values for the settings. DriveUntilIdle returns its longest single
// pass, and that must stay under 250 ms even while the server stalls.
TEST_F(UploadMgrTest, StalledServerNeverBlocksTheMainThreadAndIsCutOff) {
  StallingServer stall;
  SetUpSettings(m_Seams.m_Config, stall.Server().Port());
  m_Seams.m_Config.m_nUploadLimitMs = 300;
  m_Seams.m_Config.m_byUploadDone = 0xAB;
  m_Seams.m_Config.m_strServerReply = "before";
  m_Mgr.Start();
  const auto longest = DriveUntilIdle(m_Mgr, m_Seams.m_FPS, 20s);
  EXPECT_FALSE(m_Mgr.IsRunning());
  EXPECT_LT(longest, 250ms);
  EXPECT_EQ(CNetChk_UploadMgr::kFailed, m_Mgr.GetResult());

  // The server answers after the cut: nothing of it may reach the settings,
  // and the cut-off worker logs nothing more.
  stall.Release();
  // The wait gives the released server and the cut-off worker time to act before the checks below.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(0xAB, m_Seams.m_Config.m_byUploadDone);
  EXPECT_EQ("before", m_Seams.m_Config.m_strServerReply);
  EXPECT_EQ(1u, m_Views.m_vecMessages.size());
  const std::string strLog = m_Folder.LogText();
  const char szLimitLine[] = "上传时间太长，超过了上限，将终止。\r\n";
  const size_t uLimit = strLog.find(szLimitLine);
  ASSERT_NE(std::string::npos, uLimit) << strLog;
  // The limit line must be the very last text in the log.
  EXPECT_EQ(strLog.size(), uLimit + std::strlen(szLimitLine)) << strLog;
}

// The first connection holds until the second one arrives, then answers -2 after a further 100 ms.
// The second Start cuts off the first worker. The wait and the extra Update that follow give that
// late -2 its chance to show up, and it must not.
TEST_F(UploadMgrTest, NewStartCutsOffTheRunningWorker) {
  std::atomic<int> nConnection{0};
  LoopbackServer server([&](platform::TcpSocket& connection, const std::string&) {
    // fetch_add returns the old count, so only the first connection takes this branch.
    if (nConnection.fetch_add(1) == 0) {
      // The first upload stalls, then answers late.
      while (nConnection.load() < 2 && !server.Stopping()) std::this_thread::sleep_for(5ms);
      std::this_thread::sleep_for(100ms);
      LoopbackServer::SendAll(connection, "{ret=-2}");
    } else {
      LoopbackServer::SendAll(connection, "{ret=2002}");
    }
  });
  SetUpSettings(m_Seams.m_Config, server.Port());
  m_Mgr.Start();
  while (nConnection.load() == 0) std::this_thread::sleep_for(5ms);
  m_Mgr.Start();
  DriveUntilIdle(m_Mgr, m_Seams.m_FPS, 20s);
  std::this_thread::sleep_for(300ms);
  m_Mgr.Update();
  EXPECT_EQ(CNetChk_UploadMgr::kAccepted, m_Mgr.GetResult());
  EXPECT_EQ(2002, m_Mgr.GetReturnValue());
  EXPECT_EQ("{ret=2002}", m_Seams.m_Config.m_strServerReply);
  EXPECT_EQ((std::vector<std::string>{"上报成功，编号2002"}), m_Views.m_vecMessages);
}

// Shutdown must return within 2.5 s even though the server never answers. The Update afterwards
// shows nothing.
TEST_F(UploadMgrTest, ShutdownCutsOffAnUploadWithoutShowingAnything) {
  StallingServer stall;
  SetUpSettings(m_Seams.m_Config, stall.Server().Port());
  m_Mgr.Start();
  while (stall.Connections() == 0) std::this_thread::sleep_for(5ms);
  const auto start = std::chrono::steady_clock::now();
  m_Mgr.Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  EXPECT_FALSE(m_Mgr.IsRunning());
  m_Mgr.Update();
  EXPECT_TRUE(m_Views.m_vecCalls.empty());
}

TEST_F(UploadMgrTest, CarrierIsLookedUpOncePerProcess) {
  m_Folder.WriteDataFile("config/sys/IP.csv", "StartIP,EndIP,Carrier\n2130706432,2147483647,中国电信\n");
  m_pServer.reset(new LoopbackServer([](platform::TcpSocket& connection, const std::string& strRequest) {
    if (strRequest.compare(0, 4, "GET ") == 0)
      LoopbackServer::SendAll(connection, LoopbackServer::HttpAnswer("您的IP是：[127.0.0.1]"));
    else
      LoopbackServer::SendAll(connection, "{ret=1}");
  }));
  // With "" as the third argument the first upload runs a lookup. The requests show one GET
  // followed by two reports that both carry the carrier found.
  SetUpSettings(m_Seams.m_Config, m_pServer->Port(), "");
  m_Folder.WriteDataFile("netcheck.ini", "[netcheck]\nIpLookupUrl=http://127.0.0.1:" +
                                         std::to_string(m_pServer->Port()) + "/ip2city.asp\n");
  RunUpload();
  RunUpload();
  const auto requests = m_pServer->Requests();
  ASSERT_EQ(3u, requests.size());
  EXPECT_EQ(0u, requests[0].find("GET /ip2city.asp"));
  EXPECT_EQ(kExpectedRequest, requests[1]);
  EXPECT_EQ(kExpectedRequest, requests[2]);
  EXPECT_EQ("中国电信", m_Seams.m_Config.m_strNetType);
}

// The lookup server never answers, and the 300 ms limit cuts the whole upload off during the
// lookup. After the wait the carrier is still the default, no report was sent, no page file
// remains and no download failure line was logged.
TEST_F(UploadMgrTest, TimeLimitDuringTheLookupCutsTheDownloadOff) {
  m_Folder.WriteDataFile("config/sys/IP.csv", "StartIP,EndIP,Carrier\n2130706432,2147483647,中国电信\n");
  LoopbackServer lookup([&lookup](platform::TcpSocket&, const std::string&) {
    while (!lookup.Stopping()) std::this_thread::sleep_for(5ms);
  });
  Answer("{ret=1}");
  SetUpSettings(m_Seams.m_Config, m_pServer->Port(), "");
  m_Seams.m_Config.m_nUploadLimitMs = 300;
  m_Folder.WriteDataFile("netcheck.ini", "[netcheck]\nIpLookupUrl=http://127.0.0.1:" +
                                         std::to_string(lookup.Port()) + "/ip2city.asp\n");
  RunUpload();
  EXPECT_EQ(CNetChk_UploadMgr::kFailed, m_Mgr.GetResult());
  // The cut-off lookup ends soon without a word; the carrier it was looking
  // for never reaches the settings, which keep the default carrier, and its
  // report is never sent.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ("其他", m_Seams.m_Config.m_strNetType);
  ASSERT_EQ(1u, lookup.Requests().size());
  EXPECT_EQ(0u, lookup.Requests()[0].find("GET /ip2city.asp"));
  EXPECT_TRUE(m_pServer->Requests().empty());
  EXPECT_FALSE(TestFileExists(m_Folder.Data() + "/" + "userip.txt"));
  EXPECT_EQ(std::string::npos, m_Folder.LogText().find("下载临时ip文件失败！"));

  // The next upload does not look the carrier up again.
  m_Seams.m_Config.m_nUploadLimitMs = 180000;
  // With a long limit the second upload succeeds without any new GET. It sends the default
  // carrier, which encodes as %E5%85%B6%E4%BB%96.
  RunUpload();
  EXPECT_EQ(CNetChk_UploadMgr::kAccepted, m_Mgr.GetResult());
  EXPECT_EQ(1u, lookup.Requests().size());
  ASSERT_EQ(1u, m_pServer->Requests().size());
  EXPECT_NE(std::string::npos, m_pServer->Requests()[0].find("&NetType=%E5%85%B6%E4%BB%96&"));
}

TEST_F(UploadMgrTest, FailedLookupStillSendsTheDefaultCarrier) {
  Answer("{ret=1}");
  // Without IP.csv the lookup stops at the table read, and the report still goes out with the
  // default carrier.
  SetUpSettings(m_Seams.m_Config, m_pServer->Port(), "");  // and no IP.csv in the folder
  RunUpload();
  EXPECT_EQ("其他", m_Seams.m_Config.m_strNetType);
  ASSERT_EQ(1u, m_pServer->Requests().size());
  EXPECT_NE(std::string::npos,
            m_pServer->Requests()[0].find("&NetType=%E5%85%B6%E4%BB%96&"));
  EXPECT_NE(std::string::npos, m_Folder.LogText().find("读ip表[./config/sys/IP.csv]失败！"));
}

}  // namespace
