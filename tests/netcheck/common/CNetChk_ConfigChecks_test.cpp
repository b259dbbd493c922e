// The checks start-up, the engine and the carrier lookup share.
#include "netcheck/common/CNetChk_ConfigChecks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(ConfigChecksTest, SegmentRule) {
  struct SegmentCase {
    const char* text;
    bool valid;
  };
  const SegmentCase cases[] = {
      {"10.20.30.1", true},     {"127.0.0.1", true},         {"10.20.30", true},
      {"", false},              {"255.255.255.255", false},  {"1.2.3.4 x", false},
      {"1.2.3.4;ls", false},    {"0x7f.0.0.1", false},       {"-1", false},
      {"1.2.3.999", false},     {"$(reboot)", false},        {"10.20.30.40", true},
      {"1.2.3.4;reboot", false}, {"1.2.3.4 ", false},        {"host.example", false},
      {"1.2.3.4\n", false},    {"$(x)", false},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.valid, CNetChk_ConfigChecks::IsValidSegment(c.text));
  }
}

TEST(ConfigChecksTest, IniPathIsTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd) + "\\netcheck.ini", CNetChk_ConfigChecks::GetIniPath());
}

}  // namespace
