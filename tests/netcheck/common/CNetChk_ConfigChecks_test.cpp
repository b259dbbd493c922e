// The checks start-up, the engine and the carrier lookup share.
#include "netcheck/common/CNetChk_ConfigChecks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/charset.h"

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

// The server name and the old table's target file become file names the
// commands write through the shell.
TEST(ConfigChecksTest, PlainFileNameRule) {
  struct NameCase {
    const char* text;  // UTF-8
    bool plain;
  };
  const NameCase cases[] = {
      {u8"一区", true},           {u8"电信一区.txt", true},   {"Zone_1-a.txt", true},
      {".hidden", true},          {"", false},                {".", false},
      {"..", false},              {"../x", false},            {"/tmp/x/escape", false},
      {"a/b", false},             {"a\\b", false},           {"..\\x", false},
      {"a..b", false},            {"a b", false},             {"a\tb", false},
      {"a\nb", false},            {"a\x7f", false},           {"a&b", false},
      {"a;b", false},             {"a|b", false},             {"a>b", false},
      {"$(id)", false},           {"`id`", false},            {"a'b", false},
      {"a\"b", false},            {"a*", false},              {"a?", false},
      {"%PATH%", false},          {"a^b", false},             {"(a)", false},
      {"a:b", false},             {"~x", false},              {"a,b", false},
      {"a=b", false},             {"a!b", false},
      // Windows paths: a drive, a folder, a share.
      {"C:", false},              {"C:x.txt", false},         {"c:\\x.txt", false},
      {"\\x.txt", false},        {"\\\\host\\s", false},  {"x\\..\\y", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.plain, CNetChk_ConfigChecks::IsPlainFileName(platform::Utf8ToGbk(c.text)));
  }
  // A GBK lead byte whose second byte is no character's falls apart, and the
  // second byte ('\\' here) stands alone; a whole character with 0x5C as its
  // second byte is one character.
  EXPECT_FALSE(CNetChk_ConfigChecks::IsPlainFileName("a\xA1\\b"));
  EXPECT_TRUE(CNetChk_ConfigChecks::IsPlainFileName("a\x95\\b"));
}

TEST(ConfigChecksTest, IniPathIsTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd) + "\\netcheck.ini", CNetChk_ConfigChecks::GetIniPath());
}

}  // namespace
