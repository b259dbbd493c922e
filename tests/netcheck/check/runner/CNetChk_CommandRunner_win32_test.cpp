// The command runner on Windows: cmd runs the batch files, Wine's (or
// Windows') own ping measures loopback, and stopping, the step time limit and
// shutdown end cmd and the pings it started.
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "platform/process_list.h"
#include "support/EngineFixture.h"

namespace checktest {
namespace {

// A ping that runs for minutes and talks only to this machine.
const char kLongPing[] = "ping -n 300 127.0.0.1 > nul";

std::vector<uint32_t> RunningPings() {
  std::vector<uint32_t> ids;
  for (const platform::ProcessEntry& e : platform::SnapshotProcesses())
    if (::lstrcmpiA(e.exeFile.c_str(), "ping.exe") == 0) ids.push_back(e.pid);
  return ids;
}

bool Runs(uint32_t pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return false;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

class RunnerWin32Test : public EngineTest {
 protected:
  void SetUp() override { m_vecPingsBefore = RunningPings(); }

  // The pings started since the test began, once there are count of them.
  std::vector<uint32_t> WaitForNewPings(size_t count) {
    std::vector<uint32_t> fresh;
    for (int i = 0; i < 300 && fresh.size() < count; ++i) {
      fresh.clear();
      for (uint32_t pid : RunningPings())
        if (std::find(m_vecPingsBefore.begin(), m_vecPingsBefore.end(), pid) == m_vecPingsBefore.end())
          fresh.push_back(pid);
      if (fresh.size() < count) {
        m_Mgr.Tick();
        ::Sleep(20);
      }
    }
    return fresh;
  }

  static bool AllEnd(const std::vector<uint32_t>& pids) {
    for (int i = 0; i < 250; ++i) {
      if (std::none_of(pids.begin(), pids.end(), Runs)) return true;
      ::Sleep(20);
    }
    return false;
  }

  std::vector<uint32_t> m_vecPingsBefore;
};

TEST_F(RunnerWin32Test, APingOfLoopbackIsReadAndGraded) {
  Run({Command(0, "ping -n 2 127.0.0.1", "检查机房")});
  EXPECT_EQ(std::vector<std::string>{"ShowAdvice(0)"}, m_View.Calls("ShowAdvice"));
  const std::string& content = m_Config.m_strCheckContent;
  EXPECT_EQ(0u, content.find("网络质量: 良好\n网络延迟: 低 ")) << content;
  EXPECT_NE(std::string::npos, content.find("丢包率: 低 0%")) << content;
  EXPECT_NE(std::string::npos, content.find("127.0.0.1")) << content;
  EXPECT_NE(std::string::npos, LogText().find("丢包率是0 ,"));
  EXPECT_FALSE(FileExists("KORUNchk0.bat"));
}

// A command that never ends is ended at the step's time limit with the ping
// it started; what it printed so far is read and the run goes on.
TEST_F(RunnerWin32Test, ANeverEndingCommandIsEndedAtTheStepLimitAndTheRunGoesOn) {
  m_Mgr.SetStepTimeLimit(3000);
  SetCommands({Command(1, std::string("echo started& ") + kLongPing), Command(1, "echo next")}, {},
              "result.txt");
  m_Mgr.Start(0, false);
  const std::vector<uint32_t> pings = WaitForNewPings(1);
  ASSERT_EQ(1u, pings.size());
  RunToIdle(60);
  EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find("started")) << m_Config.m_strCheckContent;
  EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find("next")) << m_Config.m_strCheckContent;
  EXPECT_NE(std::string::npos, LogText().find("秒仍未结束，已终止"));
  EXPECT_NE(std::string::npos, LogText().find("批处理全部执行完成！！"));
  EXPECT_TRUE(AllEnd(pings));
}

TEST_F(RunnerWin32Test, StopInTheMiddleOfAParallelGroupEndsBothChildrenAndTheirPings) {
  const std::map<int, std::vector<NetChkCommand>> groups = {
      {4, {Command(4, kLongPing), Command(4, kLongPing)}}, {5, {Command(5, "echo b")}}};
  SetCommands({Command(1, "echo serial")}, groups, "result.txt");
  m_Mgr.Start(0, true);
  const std::vector<uint32_t> pings = WaitForNewPings(2);
  ASSERT_EQ(2u, pings.size());
  ASSERT_EQ(INetChkActivity::kChecking, m_Activity.m_eState);
  EXPECT_TRUE(FileExists("KORUNchk0.bat"));
  EXPECT_TRUE(FileExists("KORUNchk1.bat"));

  m_Mgr.StopAll();
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  EXPECT_TRUE(AllEnd(pings));
  EXPECT_FALSE(FileExists("KORUNchk0.bat"));
  EXPECT_FALSE(FileExists("KORUNchk1.bat"));
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:0,结果:258"));
  EXPECT_NE(std::string::npos, log.find("子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:1,结果:258"));
}

TEST_F(RunnerWin32Test, ShutdownLeavesNoPingRunning) {
  SetCommands({Command(1, kLongPing)}, {}, "result.txt");
  m_Mgr.Start(0, false);
  const std::vector<uint32_t> pings = WaitForNewPings(1);
  ASSERT_EQ(1u, pings.size());
  m_Mgr.Shutdown();
  EXPECT_TRUE(AllEnd(pings));
}

// A folder where the batch file should be: it cannot be written, and the
// run ends with the fatal error instead of running anything.
TEST_F(RunnerWin32Test, ABatchFileThatCannotBeWrittenIsFatal) {
  ASSERT_TRUE(std::filesystem::create_directory("KORUNchk0.bat"));
  SetCommands({Command(1, "echo never")}, {}, "result.txt");
  testing::internal::CaptureStderr();
  m_Mgr.Start(0, false);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  EXPECT_NE(std::string::npos, LogText().find("创建临时批处理文件出错！！"));
  EXPECT_TRUE(m_View.Calls("SetProgress").empty());
  std::filesystem::remove("KORUNchk0.bat");
}

}  // namespace
}  // namespace checktest
