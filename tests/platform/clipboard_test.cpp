// The clipboard's text in both directions, as the edit box copies and pastes
// through it.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/PlainWindow.h"
#include "support/PlatformServices.h"

namespace {

// The tool has its window when it uses the clipboard; on Linux the window
// service starts the video system the clipboard lives in.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kWindow);
    m_pWindow = std::make_unique<PlainWindow>(0, 0, 0, 200, 100);
  }
  std::unique_ptr<PlainWindow> m_pWindow;
};

// What goes on comes back as it went, up to a NUL, which ends the text; an
// empty text is no text. Narrow literals here are GBK.
TEST_F(ClipboardTest, TextComesBackAsItWentOn) {
  struct Case {
    const char* name;
    std::string put;
    bool has;
    std::string got;
  };
  const Case cases[] = {
      {"Chinese and ASCII", "网络检测 KORU 一区", true, "网络检测 KORU 一区"},
      {"a GBK trail byte that looks like a backslash", "誠\\n", true, "誠\\n"},
      {"line breaks", "a\r\nb", true, "a\r\nb"},
      {"cut at a NUL", std::string("前\0后", 5), true, "前"},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::SetClipboardTextGbk(c.put));
    std::string got = "left over";
    EXPECT_EQ(c.has, platform::GetClipboardTextGbk(got));
    EXPECT_EQ(c.got, got);
  }
}

}  // namespace
