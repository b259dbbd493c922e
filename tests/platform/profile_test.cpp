#include "platform/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempClientFolder.h"

namespace {

// Writes an ini file (GBK bytes: the narrow literals of this file are GBK)
// into a fresh temporary folder.
class ProfileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_Folder.Data() + "/" + name;
    WriteTestFile(path, text);
    return path;
  }
  TempClientFolder m_Folder;
};

const char kIni[] =
    "\xEF\xBB\xBF; comment line\r\n"
    "[other]\r\n"
    "Domain=wrong.example\r\n"
    "[ NetCheck ]\r\n"
    "  Domain =  platform.example  \r\n"
    "domain=second.example\r\n"
    "Page=/netcheck/report.asp\r\n"
    "Port=8080abc\r\n"
    "Neg=-12\r\n"
    "Plus=+7\r\n"
    "Word=abc\r\n"
    "Empty=\r\n"
    "Quoted=\"a b \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "ServerName=一区\r\n"
    "Bare\r\n"
    "Huge=4294967297\r\n"
    "Long=0123456789\n"
    "[netcheck]\r\n"
    "Later=only in the second section\r\n";

TEST_F(ProfileTest, StringsFollowWindowsRules) {
  const std::string path = Write("netcheck.ini", kIni);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    size_t buffer;
    std::string expected;
  };
  const Case cases[] = {
      {"netcheck", "Domain", "", 260, "platform.example"},   // blanks trimmed, case folded
      {"NETCHECK", "DOMAIN", "", 260, "platform.example"},   // the first key of a name wins
      {"other", "domain", "", 260, "wrong.example"},
      {"netcheck", "Page", "", 260, "/netcheck/report.asp"},
      {"netcheck", "Missing", "fallback  ", 260, "fallback"},  // default, trailing blanks cut
      {"nosuch", "Domain", "d", 260, "d"},
      {"netcheck", "Empty", "d", 260, ""},                   // present but empty: empty
      {"netcheck", "Quoted", "", 260, "a b "},               // quotes removed
      {"netcheck", "Single", "", 260, "x"},
      {"netcheck", "Half", "", 260, "\"open"},               // unmatched quote stays
      {"netcheck", "ServerName", "", 260, "一区"},
      {"netcheck", "Bare", "d", 260, ""},                    // a key without '='
      {"netcheck", "Long", "", 5, "0123"},                   // cut to the buffer
      {"netcheck", "Long", "", 1, ""},
      {"netcheck", "Later", "d", 260, "d"},                  // only the first section counts
      {"netcheck", "comment line", "d", 260, "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(c.expected,
              platform::ReadProfileString(c.section, c.key, c.def, c.buffer, path.c_str()));
    EXPECT_EQ(c.expected,
              platform::GetProfileStringFromBytes(kIni, c.section, c.key, c.def, c.buffer));
  }
}

TEST_F(ProfileTest, IntegersComeFromLeadingDigits) {
  const std::string path = Write("netcheck.ini", kIni);
  struct Case {
    const char* key;
    int def;
    int expected;
  };
  const Case cases[] = {
      {"Port", 80, 8080},     // digits then text
      {"Neg", 0, -12},
      {"Plus", 0, 7},
      {"Word", 5, 0},         // no digits: 0, not the default
      {"Empty", 80, 80},      // empty value: default
      {"Missing", 180000, 180000},
      {"Huge", 0, 1},         // wraps like the 32-bit conversion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.expected, platform::ReadProfileInt("netcheck", c.key, c.def, path.c_str()));
    EXPECT_EQ(c.expected, platform::GetProfileIntFromBytes(kIni, "netcheck", c.key, c.def));
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  const std::string path = m_Folder.Data() + "/none.ini";
  EXPECT_EQ("d", platform::ReadProfileString("netcheck", "Domain", "d", 260, path.c_str()));
  EXPECT_EQ(1, platform::ReadProfileInt("netcheck", "Client", 1, path.c_str()));
}

TEST_F(ProfileTest, BackslashPathsAndDoubleByteNamesWork) {
  // The trail byte 0x5D of this character looks like ']'; the section name
  // must still be read whole, and a path may use backslashes.
  const std::string name = "\x81\x5D";
  Write("a.ini", "[" + name + "]\r\nKey=v\r\n[\x81\x7B]\r\nKey=w\r\n");
  const std::string path = m_Folder.Data() + "\\a.ini";
  EXPECT_EQ("v", platform::ReadProfileString(name.c_str(), "key", "", 260, path.c_str()));
  EXPECT_EQ("w", platform::ReadProfileString("\x81\x7B", "key", "", 260, path.c_str()));
  // A trail byte in the ASCII letter range must not be case-folded.
  Write("b.ini", "[\x81\x41]\r\nKey=upper\r\n[\x81\x61]\r\nKey=lower\r\n");
  const std::string pathB = m_Folder.Data() + "/b.ini";
  EXPECT_EQ("lower", platform::ReadProfileString("\x81\x61", "Key", "", 260, pathB.c_str()));
  EXPECT_EQ("upper", platform::ReadProfileString("\x81\x41", "Key", "", 260, pathB.c_str()));
}

TEST(ProfileBytesTest, TextsWithoutFileEndings) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", "d"},
      {"[s]", "d"},
      {"[s]\nk=v", "v"},                         // no final line break
      {"[s\nk=v\n", "v"},                       // section without its ']'
      {std::string("[s]\nk=a\0b\n", 10), std::string("a\0b", 3)},  // a zero byte is text
      {"\xEF\xBB", "d"},                        // a cut byte order mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, platform::GetProfileStringFromBytes(c.text, "s", "k", "d", 260));
  }
}

}  // namespace
