#include "netcheck/app/CNetChk_MainWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "netcheck/app/CNetChk_DetailInfo.h"
#include "netcheck/app/CNetChk_Global.h"
#include "netcheck/app/CNetChk_MainLoop.h"
#include "platform/charset.h"
#include "platform/window.h"
#include "support/TempClientFolder.h"
#include "platform/sdl/window_sdl.h"

namespace fs = std::filesystem;

namespace {

// A data folder with the sample tables (GBK, as the client folder ships
// them) and an executable folder without a download list, so the check
// engine takes the old command table for the sample segment.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("KORU_MSGBOX_ANSWER", "ignore", 1);
    const fs::path config = fs::path(KORU_SOURCE_DIR) / "assets" / "data" / "config";
    for (const auto& entry : fs::recursive_directory_iterator(config)) {
      if (!entry.is_regular_file()) continue;
      const fs::path target = fs::path(folder_.Data()) / "config" / fs::relative(entry.path(), config);
      fs::create_directories(target.parent_path());
      WriteTestFile(target.string(), platform::Utf8ToGbk(ReadTestFile(entry.path().string())));
    }
    // The old command table is chosen by the server segment.
    g_DetailInfo.m_strServerIP = "127.0.0.1";
  }
  TempClientFolder folder_;
};

TEST_F(MainWindowTest, ClientAreaIsExactly640By520CentredAndClosingQuitsWithZero) {
  ASSERT_TRUE(CNetChk_MainWindow::RegisterWindowClass());
  ASSERT_TRUE(CNetChk_MainWindow::Create(platform::Sw::kShowDefault));
  const platform::WindowHandle hWnd = g_NetChkGlobal.GetMainWindow();
  ASSERT_TRUE(platform::IsWindow(hWnd));

  platform::RECT rcClient, rcWindow;
  ASSERT_TRUE(platform::GetClientRect(hWnd, &rcClient));
  EXPECT_EQ(640, rcClient.right);
  EXPECT_EQ(520, rcClient.bottom);
  ASSERT_TRUE(platform::GetWindowRect(hWnd, &rcWindow));
  const int nWidth = rcWindow.right - rcWindow.left;
  const int nHeight = rcWindow.bottom - rcWindow.top;
  EXPECT_EQ(640 + 2 * CNetChk_MainWindow::GetBorderWidth(), nWidth);
  EXPECT_EQ(520 + CNetChk_MainWindow::GetCaptionHeight() + CNetChk_MainWindow::GetBorderWidth(),
            nHeight);
  EXPECT_EQ((platform::GetSystemMetrics(platform::Sm::kCxScreen) - nWidth) / 2, rcWindow.left);
  EXPECT_EQ((platform::GetSystemMetrics(platform::Sm::kCyScreen) - nHeight) / 2, rcWindow.top);
  EXPECT_STREQ(u8"《KORU正式版》网络检测助手", SDL_GetWindowTitle(platform::GetSdlWindow(hWnd)));

  EXPECT_EQ(CNetChk_Global::kChecking, g_NetChkGlobal.GetActivityState());
  EXPECT_EQ(33, g_NetChkGlobal.GetFPS().m_nDelayPerFrame);

  // The close request destroys through the window procedure, which posts
  // the quit message with code 0: the loop ends with it.
  platform::PostMsg(hWnd, platform::Msg::kClose, 0, 0);
  EXPECT_EQ(0, CNetChk_MainLoop::Run());
}

}  // namespace
