// Shared pieces of the check engine tests: a view that records the engine's
// calls and a fixture that runs each test in a fresh client folder with its
// own log and an engine on seams of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/INetChkMainWindow.h"
#include "netcheck/common/CNetChk_ConfigReport.h"
#include "platform/file_system.h"
#include "support/TempClientFolder.h"
#include "support/TestSeams.h"
#include "platform/environment.h"

namespace checktest {

inline std::string ReadFile(const std::string& path) { return ReadTestFile(path); }
inline void WriteFile(const std::string& path, const std::string& bytes) { WriteTestFile(path, bytes); }
inline bool FileExists(const std::string& path) { return TestFileExists(path); }

// Every call as one line, e.g. "SetProgress(0,3,1)".
class RecordingView : public INetChkCheckView {
 public:
  void SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) override {
    m_vecCalls.push_back("SetProgress(" + std::to_string(nCurrent) + "," + std::to_string(nTotal) +
                         "," + std::to_string(eState) + ")");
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
  void ShowAdvice(NetChkResultCode eCode) override {
    m_vecCalls.push_back("ShowAdvice(" + std::to_string(eCode) + ")");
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

// The main window's calls, e.g. "Flash(10)", "Close()".
class RecordingMainWindow : public INetChkMainWindow {
 public:
  void Flash(int nCount) override { m_vecCalls.push_back("Flash(" + std::to_string(nCount) + ")"); }
  void Close() override { m_vecCalls.push_back("Close()"); }

  std::vector<std::string> m_vecCalls;
};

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
  return std::string("cat '") + KORU_SOURCE_DIR + "/tests/netcheck/check/judge/fixtures/" + name +
         "'";
}

// Runs each test in a fresh client folder; the engine's executable folder
// (checklist) is the data folder it runs in. The engine shows its run in a
// recording view and grades with KeyTextResources.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    if (!std::getenv("KORU_MSGBOX_ANSWER")) platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ok");
    m_Mgr.SetCheckView(&m_View);
    m_Mgr.SetMainWindow(&m_MainWindow);
  }

  void TearDown() override { m_Mgr.Shutdown(); }

  // Ticks the engine like the main loop (a few ms per frame) until the run
  // is no longer checking. The limit only keeps a broken run from hanging
  // the test program.
  void RunToIdle(int nLimitSeconds = 60) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nLimitSeconds);
    while (m_Activity.m_eState == INetChkActivity::kChecking &&
           std::chrono::steady_clock::now() < deadline) {
      m_Mgr.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_NE(INetChkActivity::kChecking, m_Activity.m_eState) << "run did not end";
  }

  // Gives the engine a list of its own, as the benchmark does.
  void SetCommands(const std::vector<NetChkCommand>& serial, const NetChkCommandGroups& groups,
                   const std::string& strTargetFile) {
    CNetChk_CommandList list;
    list.m_vecSerial = serial;
    list.m_mapParallel = groups;
    list.m_strTargetFile = strTargetFile;
    m_Mgr.SetCommandList(list);
  }

  void Run(const std::vector<NetChkCommand>& serial, const NetChkCommandGroups& groups = {}) {
    SetCommands(serial, groups, "result.txt");
    m_Mgr.Start(0, !groups.empty());
    RunToIdle();
  }

  std::string LogText() const { return m_Folder.LogText(); }

  TempClientFolder m_Folder{"EngineTest"};
  const std::string m_strDir = m_Folder.Data();
  CNetChk_Config m_Config;
  CNetChk_ConfigReport m_Report{m_Config};
  RecordingActivity m_Activity;
  KeyTextResources m_Resources;
  CNetChk_CommandMgr m_Mgr{
      NetChkEngineContext{m_Config, m_Report, m_Activity, m_Resources, m_strDir + "/"}};
  RecordingView m_View;
  RecordingMainWindow m_MainWindow;
};

}  // namespace checktest
