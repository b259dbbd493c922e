// The real upload path against the platform stand-in (the Python server the
// sample client runs): CNetChk_Global.StartUpload, then Tick once per frame
// until the uploader has set the activity state back to idle.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "support/TempClientFolder.h"
#include "support/UploadTestSupport.h"
#include "netcheck/app/CNetChk_DetailInfo.h"
#include "netcheck/app/CNetChk_Global.h"
#include "platform/charset.h"

extern char** environ;

namespace {

// Starts the stand-in on a free port and reads that port from its first line.
class PlatformStandIn {
 public:
  explicit PlatformStandIn(const std::string& strOutDir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string strScript = KORU_SOURCE_DIR "/tools/platform_server/platform_server.py";
    std::vector<std::string> args = {"python3",    strScript,  "--port",       "0",
                                     "--out",      strOutDir,  "--accounts",   "koru_player",
                                     "--servers",  u8"一区",   "--first-report", "10001"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (posix_spawnp(&m_nPid, "python3", &actions, nullptr, argv.data(), environ) != 0) m_nPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_pOut = ::fdopen(fds[0], "r");
    char szLine[512];
    if (m_nPid && m_pOut && std::fgets(szLine, sizeof szLine, m_pOut)) {
      const char* p = std::strstr(szLine, "127.0.0.1:");
      if (p) m_uPort = static_cast<unsigned short>(std::atoi(p + 10));
    }
  }
  ~PlatformStandIn() {
    if (m_nPid > 0) {
      ::kill(m_nPid, SIGTERM);
      ::waitpid(m_nPid, nullptr, 0);
    }
    if (m_pOut) std::fclose(m_pOut);
  }
  unsigned short Port() const { return m_uPort; }

 private:
  pid_t m_nPid = 0;
  FILE* m_pOut = nullptr;
  unsigned short m_uPort = 0;
};

// Runs the frame loop as the main loop does while an upload is on.
void TickUntilIdle() {
  const auto start = std::chrono::steady_clock::now();
  while (g_NetChkGlobal.GetActivityState() == CNetChk_Global::kUploading &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    g_NetChkGlobal.Tick();
}

TEST(UploadIntegrationTest, ReportsReachThePlatformStandIn) {
  TempClientFolder folder;
  PlatformStandIn standIn(folder.Data() + "/reports");
  ASSERT_NE(0, standIn.Port());

  // The sample carrier table (UTF-8 source) as the client folder holds it.
  folder.WriteDataFile("config/sys/IP.csv",
                   platform::Utf8ToGbk(ReadTestFile(KORU_SOURCE_DIR "/assets/data/config/sys/IP.csv")));
  folder.WriteDataFile("netcheck.ini", "[netcheck]\nIpLookupUrl=http://127.0.0.1:" +
                                       std::to_string(standIn.Port()) + "/ip2city.asp\n");
  folder.WriteDataFile("config/sys/NetChk_string_def.csv", UploadMessageTable());
  ASSERT_TRUE(g_NetChkGlobal.GetResMgr().LoadMessages());
  SetUpSettings(g_DetailInfo, standIn.Port(), "");
  g_DetailInfo.m_strDescription = "玩游戏时很卡";

  RecordingViews views;
  CNetChk_UploadMgr& mgr = g_NetChkGlobal.GetUploadMgr();
  mgr.SetViews(&views, &views);

  struct {
    const char* szUser;
    const char* szServer;
    int nResult;
    std::string strMessage;
  } steps[] = {
      {"koru_player", "一区", CNetChk_UploadMgr::kAccepted, "上报成功，编号10001"},
      {"koru_player", "一区", CNetChk_UploadMgr::kRepeatedIn10Min, "十分钟内已上报，编号10001"},
      {"nobody", "一区", CNetChk_UploadMgr::kUnknownAccount, "账号不存在%d"},
      {"koru_player", "九十九区", CNetChk_UploadMgr::kFailed,
       "上报失败，结果在" + g_NetChkGlobal.GetCommandMgr().GetTargetFileName()},
  };
  for (const auto& step : steps) {
    g_DetailInfo.m_strUserName = step.szUser;
    g_DetailInfo.m_strServerName = step.szServer;
    g_NetChkGlobal.StartUpload();
    EXPECT_EQ(CNetChk_Global::kUploading, g_NetChkGlobal.GetActivityState());
    TickUntilIdle();
    EXPECT_EQ(CNetChk_Global::kIdle, g_NetChkGlobal.GetActivityState()) << step.szUser;
    EXPECT_EQ(step.nResult, mgr.GetResult()) << step.szUser;
    ASSERT_FALSE(views.m_vecMessages.empty());
    EXPECT_EQ(step.strMessage, views.m_vecMessages.back()) << step.szUser;
  }
  EXPECT_EQ(4u, views.m_vecMessages.size());
  // The loopback address lies in the sample table's first range.
  EXPECT_EQ("中国电信", g_DetailInfo.m_strNetType);

  // The stand-in kept a readable copy of the accepted report.
  const std::string strReport = ReadTestFile(folder.Data() + "/reports/0001_ret10001.txt");
  EXPECT_NE(std::string::npos, strReport.find(u8"Description: 玩游戏时很卡"));
  EXPECT_NE(std::string::npos, strReport.find(u8"NetType: 中国电信"));
  EXPECT_NE(std::string::npos, strReport.find("CheckContent:\nline1\nline2\n"));
  mgr.Shutdown();
  mgr.SetViews(nullptr, nullptr);
}

}  // namespace
