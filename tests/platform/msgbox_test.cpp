// Message boxes: the automation answer, the no-display answer, and the box the
// desktop shows (a recording one here, so nothing appears on a screen).
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordingDesktop.h"
#include "platform/environment.h"
#include "support/PlatformServices.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Sets an environment variable for the test's lifetime (null: unset).
class ScopedEnv {
 public:
  ScopedEnv(const char* szName, const char* szValue) : m_strName(szName) {
    if (const char* szOld = std::getenv(szName)) m_pOld = std::make_unique<std::string>(szOld);
    if (szValue)
      platform::SetEnvironmentValue(szName, szValue);
    else
      platform::SetEnvironmentValue(szName, nullptr);
  }
  ~ScopedEnv() {
    if (m_pOld)
      platform::SetEnvironmentValue(m_strName.c_str(), m_pOld->c_str());
    else
      platform::SetEnvironmentValue(m_strName.c_str(), nullptr);
  }

 private:
  std::string m_strName;
  std::unique_ptr<std::string> m_pOld;
};

struct BoxCase {
  const char* szName;
  const char* szAnswerVar;  // KORU_MSGBOX_ANSWER, null: unset
  const char* szVideoDriver;  // SDL_VIDEODRIVER, null: unset
  int nDesktopAnswer;         // what the desktop answers (0: could not show)
  unsigned uType;
  int nExpected;
  bool bDesktopAsked;
  bool bEchoed;
};

TEST(MessageBoxTest, AnswersFromAutomationDisplayAndDesktop) {
  KORU_SKIP_WITHOUT(platform::Service::kWindow);  // the desktop of the window service
  const std::vector<BoxCase> vecCases = {
      {"desktop answers", nullptr, nullptr, platform::MbResult::kNo,
       platform::Mb::kYesNoCancel | platform::Mb::kDefButton2, platform::MbResult::kNo, true, false},
      {"desktop cannot show: default button", nullptr, nullptr, 0,
       platform::Mb::kYesNoCancel | platform::Mb::kDefButton2, platform::MbResult::kNo, true, true},
      {"automation answer, desktop not asked", "cancel", nullptr, platform::MbResult::kYes,
       platform::Mb::kYesNoCancel, platform::MbResult::kCancel, false, true},
      {"no display, desktop not asked", nullptr, "dummy", platform::MbResult::kYes,
       platform::Mb::kOkCancel | platform::Mb::kDefButton2, platform::MbResult::kCancel, false, true},
  };
  ScopedEnv display("DISPLAY", ":99");
  for (const BoxCase& c : vecCases) {
    SCOPED_TRACE(c.szName);
    ScopedEnv answer("KORU_MSGBOX_ANSWER", c.szAnswerVar);
    ScopedEnv driver("SDL_VIDEODRIVER", c.szVideoDriver);
    RecordingDesktop desktop;
    desktop.m_nAnswer = c.nDesktopAnswer;
    CaptureStderr();
    EXPECT_EQ(c.nExpected, platform::ShowMessageBox(nullptr, "检查", "标题", c.uType));
    EXPECT_EQ(c.bEchoed ? u8"[标题] 检查\n" : "", GetCapturedStderr());
    ASSERT_EQ(c.bDesktopAsked ? 1u : 0u, desktop.m_vecBoxes.size());
    if (!c.bDesktopAsked) continue;
    // The desktop gets UTF-8 texts, the buttons of the type and its default.
    const RecordingDesktop::Box& box = desktop.m_vecBoxes[0];
    EXPECT_EQ(u8"检查", box.strTextUtf8);
    EXPECT_EQ(u8"标题", box.strCaptionUtf8);
    EXPECT_EQ((std::vector<int>{platform::MbResult::kYes, platform::MbResult::kNo, platform::MbResult::kCancel}),
              box.vecButtons);
    EXPECT_EQ(platform::MbResult::kNo, box.nDefault);
  }
}

}  // namespace
