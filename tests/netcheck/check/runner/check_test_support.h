// Shared pieces of the check engine tests: a view that records the engine's
// calls, judgement data whose message texts are their keys, and a fixture
// that runs each test in a fresh data folder with its own log.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/app/CNetChk_Global.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/check/INetChkCheckView.h"
#include "platform/file_system.h"

namespace checktest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Every call as one line, e.g. "SetProgress(0,3,1)".
class RecordingView : public INetChkCheckView {
 public:
  void SetProgress(int nCurrent, int nTotal, int nState) override {
    m_vecCalls.push_back("SetProgress(" + std::to_string(nCurrent) + "," + std::to_string(nTotal) +
                         "," + std::to_string(nState) + ")");
  }
  void SetCheckingInfo(const std::string& strText) override {
    m_vecCalls.push_back("SetCheckingInfo(" + strText + ")");
  }
  void SetContents(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const std::string& e, const std::string& f) override {
    m_vecCalls.push_back("SetContents(" + a + "|" + b + "|" + c + "|" + d + "|" + e + "|" + f + ")");
  }
  void EnableUpload(bool bEnable) override {
    m_vecCalls.push_back(std::string("EnableUpload(") + (bEnable ? "1" : "0") + ")");
  }
  void ShowAdvice(int nLevel) override {
    m_vecCalls.push_back("ShowAdvice(" + std::to_string(nLevel) + ")");
  }

  // The calls whose line starts with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : m_vecCalls)
      if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
  }

  std::vector<std::string> m_vecCalls;
};

// Thresholds 100/200/500 ms and 0/10/50 %; every message text is its key.
inline CNetChk_CommandMgr::JudgeDataForTest KeyTextJudgeData() {
  CNetChk_CommandMgr::JudgeDataForTest data{{100, 200, 500}, {0, 10, 50}, {}};
  for (const char* key :
       {"Ntc_LagLoss_Good", "Ntc_LagLoss_Common", "Ntc_LagLoss_Bad", "Ntc_LagLoss_Overflow",
        "Ntc_NQ_Good", "Ntc_NQ_Common", "Ntc_NQ_Bad", "Ntc_NQ_Checking",
        "Ntc_Chk_Finish_PrgsInfo", "Ntc_Chk_Excption_OpenTargetFileFailed"})
    data.m_mapMessages[key] = key;
  return data;
}

inline NetChkCommand Command(int nType, const std::string& strContent,
                             const std::string& strDescription = "") {
  NetChkCommand command;
  command.m_nType = nType;
  command.m_strContent = strContent;
  command.m_strDescription = strDescription.empty() ? strContent : strDescription;
  return command;
}

// A shell command printing a fixture file of this test folder tree.
inline std::string CatFixture(const std::string& name) {
  return std::string("cat '") + KORU_SOURCE_DIR + "/tests/netcheck/check/runner/fixtures/" + name +
         "'";
}

// Runs each test in a fresh folder standing for the data folder; the
// executable's folder (checklist) is the same folder. The engine shows its
// run in a recording view and grades with KeyTextJudgeData.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORU_MSGBOX_ANSWER", "ok", 0);
    char pattern[] = "/tmp/koru_engine_XXXXXX";
    m_strDir = mkdtemp(pattern);
    ASSERT_EQ(0, chdir(m_strDir.c_str()));
    mkdir("log", 0755);
    CKEKernal_Log::Get().ResetFileForTest();
    CKEKernal_Log::Get().Configure("EngineTest");
    CNetChk_CommandMgr::SetModuleDirectoryForTest(m_strDir + "/");
    g_DetailInfo.m_strCheckContent.clear();
    g_NetChkGlobal.SetActivityState(CNetChk_Global::kIdle);
    m_JudgeData = KeyTextJudgeData();
    m_Mgr.SetCheckView(&m_View);
    m_Mgr.SetJudgeDataForTest(&m_JudgeData);
  }

  void TearDown() override {
    m_Mgr.Shutdown();
    CNetChk_CommandMgr::SetModuleDirectoryForTest("");
    CKEKernal_Log::Get().ResetFileForTest();
    chdir("/");
    std::system(("chmod -R u+w " + m_strDir + " 2>/dev/null; rm -rf " + m_strDir).c_str());
  }

  // Ticks the engine like the main loop (a few ms per frame) until the run
  // is no longer checking. The limit only keeps a broken run from hanging
  // the test program.
  void RunToIdle(int nLimitSeconds = 60) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nLimitSeconds);
    while (g_NetChkGlobal.GetActivityState() == CNetChk_Global::kChecking &&
           std::chrono::steady_clock::now() < deadline) {
      m_Mgr.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_NE(CNetChk_Global::kChecking, g_NetChkGlobal.GetActivityState()) << "run did not end";
  }

  void Run(const std::vector<NetChkCommand>& serial,
           const std::map<int, std::vector<NetChkCommand>>& groups = {}) {
    m_Mgr.SetCommandsForTest(serial, groups, "result.txt");
    m_Mgr.Start(0, !groups.empty());
    RunToIdle();
  }

  std::string LogText() const {
    return ReadFile(platform::ToHostPath(CKEKernal_Log::Get().GetFilePath().c_str()));
  }

  std::string m_strDir;
  CNetChk_CommandMgr m_Mgr;
  RecordingView m_View;
  CNetChk_CommandMgr::JudgeDataForTest m_JudgeData;
};

}  // namespace checktest
