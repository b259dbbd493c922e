// The tool windows on a real GUI root, headless: a throw-away client folder
// (the log writes there) holding the tool's own layouts compiled from
// assets/layouts and its message and control-font tables from assets/data,
// and a host that records what the windows ask of the program. Frames are
// drawn through the root (nothing reaches a screen) and input arrives as
// window messages, the way the main window procedure hands it over.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KE_GUI/core/COrbRootWnd.h"
#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/platform_client/NetChk_OpenUrl.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/CImehandler.h"
#include "netcheck/windows/INetChkToolHost.h"
#include "support/TempClientFolder.h"

// Records the program-side calls of the windows; texts and control fonts are
// the tool's own tables.
class FakeToolHost : public INetChkToolHost {
 public:
  void Start(int nStep) override { m_vecStarts.push_back(nStep); }
  void StopCheck() override { ++m_nStopChecks; }
  void StartUpload() override { ++m_nUploads; }
  void DestroyProgramWindow() override { ++m_nDestroys; }
  void ShowReportWindow() override { ++m_nReportWindowShows; }
  NetChkRunPosition GetRunPosition() const override { return m_Position; }
  CNetChk_Config& GetConfig() override { return m_Config; }
  const CNetChk_UtilResMgr& GetResources() const override { return m_Resources; }
  uint32_t GetFrameClockMs() const override { return m_uNowMs; }
  // Records the address; it is opened only with a browser the test names.
  bool OpenWebAddress(const std::string& strUrl) override {
    m_vecOpenedUrls.push_back(strUrl);
    return m_strBrowserPath.empty() || OpenUrlWithBrowser(strUrl, m_strBrowserPath);
  }

  std::vector<int> m_vecStarts;
  int m_nStopChecks = 0;
  int m_nUploads = 0;
  int m_nDestroys = 0;
  int m_nReportWindowShows = 0;
  NetChkRunPosition m_Position;
  CNetChk_Config m_Config;
  CNetChk_UtilResMgr m_Resources;
  uint32_t m_uNowMs = 0;
  std::vector<std::string> m_vecOpenedUrls;
  std::string m_strBrowserPath;
};

class ToolWindowTest : public ::testing::Test {
 protected:
  static constexpr int kRootWidth = 640;
  static constexpr int kRootHeight = 520;

  void SetUp() override;
  void TearDown() override;

  // Adds message rows ("key,text" in UTF-8) to the tool's table and loads it
  // again.
  void AddMessages(const std::string& strUtf8Rows);

  // One frame through the root (updates, drawing, post-render hooks).
  void Frame();
  // Clicks come a player's pause after the input before them on the
  // controls' clock (buttons ignore clicks within their click interval).
  static constexpr uint32_t kPlayerPauseMs = 1000;
  void Click(int x, int y, uint32_t uPauseMs = kPlayerPauseMs);
  void RightClick(int x, int y);
  void MoveMouse(int x, int y);
  // A press at (x, y), moves with the button held by one pixel at a time
  // and the release at (x + dx, y + dy): a drag, or a click by a hand that
  // wobbles.
  void PressMoveRelease(int x, int y, int dx, int dy, uint32_t uPauseMs = kPlayerPauseMs);
  // Clicks the middle of a window.
  void ClickOn(OrbGui::COrbWnd* pWnd, uint32_t uPauseMs = kPlayerPauseMs);
  // A key press as the window procedure hands it over (key down, its
  // character when it has one, key up).
  void PressKey(unsigned uVirtualKey, int nChar = -1);
  // Types GBK text, one byte per character message.
  void Type(const std::string& strGbk);

  std::unique_ptr<TempClientFolder> m_pFolder;
  FakeToolHost m_Host;
  CImehandler m_Handler;
  std::unique_ptr<OrbGui::COrbRootWnd> m_pRoot;

 private:
  static uint32_t ControlsClock() { return s_uControlsClockMs; }
  static inline uint32_t s_uControlsClockMs = 0;
  void WriteLayouts();
  void WriteTables();
  std::string m_strExtraMessages;
};
