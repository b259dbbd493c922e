/*
 * Runs CNetChk_Settings::Read over sets of command-line arguments and netcheck.ini contents,
 * checking its result, the box text it writes to standard error and the fields it fills in
 * CNetChk_Config. Each case writes the ini as GBK, converts the arguments to GBK and captures
 * standard error around the call. Four arguments after the program name select launcher mode;
 * fewer fall back to the ini's developer settings. Two more tests cover an ini that cannot be read
 * and the defaults for the port, the upload limit and ReadPackFirst.
 */
#include "netcheck/app/CNetChk_Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "platform/charset.h"
#include "platform/socket.h"
#include "support/TempClientFolder.h"

namespace {

// The refusal text expected whenever neither the launcher arguments nor a developer-mode ini are
// accepted, including every rejected segment or server name.
const std::string kLauncherBox =
    u8"[KORU网络检测器] 请由登录器Zudorizaz.exe进入游戏，在游戏登陆界面中点击右下角\"网络测试\"按钮运行本工具。\n";

// A label longer than 63 characters never resolves and is refused without
// asking a name server.
const std::string kUnresolvable = std::string(70, 'x') + ".invalid";

// One row of the argument table; the four expected fields are compared only when ok is true.
struct Case {
  const char* name;
  std::vector<std::string> args;  // after the program name, UTF-8
  std::string ini;                // UTF-8; empty: no file at all
  bool ok;
  std::string box;                // UTF-8 stderr of the refusal
  // Defaulted to empty so that refusal rows can stop after the box text.
  std::string user = "", server = "", segment = "", group = "";
};

// Each case runs in a fresh current directory holding its netcheck.ini.
class SettingsTest : public ::testing::Test {
 protected:
  // Answers every box with ok so that Read never waits on one.
  void SetUp() override { setenv("KORU_MSGBOX_ANSWER", "ok", 1); }
  void WriteIni(const std::string& utf8) {
    // Removes the previous case's file first, so an empty string really means no file rather than
    // a stale one.
    std::remove("netcheck.ini");
    if (!utf8.empty()) m_Folder.WriteDataFile("netcheck.ini", platform::Utf8ToGbk(utf8));
  }
  // Reads the settings as start-up does, returning the box output.
  bool Read(const std::vector<std::string>& args, CNetChk_Config& config, std::string* box) {
    // argv[0] is a fixed program name; the real arguments are converted to GBK, as the launcher
    // passes them.
    std::vector<std::string> gbk{"KORUNetcheck"};
    for (const std::string& a : args) gbk.push_back(platform::Utf8ToGbk(a));
    std::vector<char*> argv;
    // Pointers are taken only after every push_back into gbk, so no later reallocation can move
    // the buffers they point into.
    for (std::string& a : gbk) argv.push_back(&a[0]);
    // The null ends argv; argc is gbk.size(), which leaves the null out.
    argv.push_back(nullptr);
    // Capture starts before Read, so every box it writes lands in *box.
    testing::internal::CaptureStderr();
    const bool ok = CNetChk_Settings::Read(static_cast<int>(gbk.size()), argv.data(), config);
    *box = testing::internal::GetCapturedStderr();
    return ok;
  }
  TempClientFolder m_Folder;
};

// The platform keys; cases append them after the [netcheck] header, and 18081 and 5000 are the
// values checked for every accepted case.
const std::string kGoodPlatform =
    "Domain=127.0.0.1\nPage=/netcheck/report.asp\nPort=18081\nUploadLimitMs=5000\n";
// User, server name, segment and group, in the order the checks below compare them.
const std::vector<std::string> kLauncherArgs = {"player", u8"一区", "10.20.30.1", u8"电信大区"};

TEST_F(SettingsTest, ArgumentsAndIniTable) {
  const std::string pageBox = u8"[KORU网络检测器] 找不到平台服务器页面，请联系客服！\n";
  const Case cases[] = {
      {"no arguments, no ini: launcher required", {}, "", false, kLauncherBox},
      {"no arguments, Client missing: launcher required", {}, "[netcheck]\n" + kGoodPlatform,
       false, kLauncherBox},
      {"Client=1", {}, "[netcheck]\nClient=1\n" + kGoodPlatform, false, kLauncherBox},
      {"developer mode, ServerIP a word", {},
       "[netcheck]\nClient=0\nServerIP=abc\n" + kGoodPlatform, false, kLauncherBox},
      {"developer mode, ServerIP missing", {}, "[netcheck]\nClient=0\n" + kGoodPlatform, false,
       kLauncherBox},
      {"developer mode, ServerIP all bits set", {},
       "[netcheck]\nClient=0\nServerIP=255.255.255.255\n" + kGoodPlatform, false, kLauncherBox},
      {"developer mode, ServerIP with trailing text", {},
       "[netcheck]\nClient=0\nServerIP=10.0.0.5 & reboot\n" + kGoodPlatform, false,
       kLauncherBox},
      {"developer mode, valid", {},
       u8"[netcheck]\nClient=0\nServerName=二区\nGroupName=网通\nServerIP=10.0.0.5\n" +
           kGoodPlatform,
       true, "", u8"请输入游戏账号", u8"二区", "10.0.0.5", u8"网通"},
      {"launcher mode", kLauncherArgs, "[netcheck]\n" + kGoodPlatform, true, "", "player",
       u8"一区", "10.20.30.1", u8"电信大区"},
      {"launcher mode, extra arguments ignored",
       {"player", "s", "10.20.30.1", "g", "extra"}, "[netcheck]\n" + kGoodPlatform, true, "",
       "player", "s", "10.20.30.1", "g"},
      {"launcher mode, account equal to the segment",
       {"10.20.30.1", "s", "10.20.30.1", "g"}, "[netcheck]\n" + kGoodPlatform, true, "",
       u8"请输入游戏账号", "s", "10.20.30.1", "g"},
      {"launcher mode, segment carrying a command",
       {"player", "s", "10.20.30.1 ; rm -rf /", "g"}, "[netcheck]\n" + kGoodPlatform, false,
       kLauncherBox},
      {"launcher mode, segment a host name", {"player", "s", "localhost", "g"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      // The server name becomes the file the commands write.
      {"launcher mode, server name an absolute path", {"player", "/tmp/x/escape", "10.20.30.1", "g"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      {"launcher mode, server name leaving the folder",
       {"player", "../../../x/escape", "10.20.30.1", "g"}, "[netcheck]\n" + kGoodPlatform, false,
       kLauncherBox},
      {"launcher mode, server name with a backslash", {"player", "..\\x", "10.20.30.1", "g"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      {"launcher mode, server name read by the shell", {"player", "a&b", "10.20.30.1", "g"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      {"launcher mode, server name with a line break", {"player", "a\nb", "10.20.30.1", "g"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      {"developer mode, server name leaving the folder", {},
       "[netcheck]\nClient=0\nServerName=../x\nServerIP=10.0.0.5\n" + kGoodPlatform, false,
       kLauncherBox},
      {"three arguments are developer mode", {"player", "s", "10.20.30.1"},
       "[netcheck]\n" + kGoodPlatform, false, kLauncherBox},
      {"page missing", kLauncherArgs, "[netcheck]\nDomain=127.0.0.1\n", false, pageBox},
      {"domain unresolvable", kLauncherArgs,
       "[netcheck]\nDomain=" + kUnresolvable + "\nPage=/p\n", false,
       u8"[KORU网络检测器] 无法获得平台ip，错误码:11001。请联系客服！\n"},
      {"domain resolving to the no-address value", kLauncherArgs,
       "[netcheck]\nDomain=255.255.255.255\nPage=/p\n", false,
       u8"[KORU网络检测器] 解析平台ip[255.255.255.255]出错，错误码:0。请联系客服！\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    platform::WSASetLastError(0);
    CNetChk_Config config;
    std::string box;
    EXPECT_EQ(c.ok, Read(c.args, config, &box));
    EXPECT_EQ(c.box, box);
    // A refusal leaves nothing more to check.
    if (!c.ok) continue;
    // Config strings are held in GBK, so the expected UTF-8 is converted before comparing.
    EXPECT_EQ(platform::Utf8ToGbk(c.user), config.m_strUserName);
    EXPECT_EQ(platform::Utf8ToGbk(c.server), config.m_strServerName);
    EXPECT_EQ(platform::Utf8ToGbk(c.segment), config.m_strServerIP);
    EXPECT_EQ(platform::Utf8ToGbk(c.group), config.m_strGroupName);
    EXPECT_EQ("127.0.0.1", config.m_strDomain);
    EXPECT_EQ(0x0100007Fu, config.m_uPlatformAddr);
    EXPECT_EQ("/netcheck/report.asp", config.m_strPage);
    EXPECT_EQ(18081, config.m_nPort);
    EXPECT_EQ(5000, config.m_nUploadLimitMs);
  }
}

TEST_F(SettingsTest, AnIniThatCannotBeReadCountsAsMissing) {
  // A directory under the ini's name exists but cannot be read as a file, so Read treats the ini
  // as missing.
  ASSERT_EQ(0, mkdir("netcheck.ini", 0755));
  CNetChk_Config config;
  std::string box;
  EXPECT_FALSE(Read({}, config, &box));
  EXPECT_EQ(kLauncherBox, box);
  // With launcher arguments the missing ini means no Page either, so the page box shows instead of
  // the launcher box.
  EXPECT_FALSE(Read(kLauncherArgs, config, &box));
  EXPECT_EQ(u8"[KORU网络检测器] 找不到平台服务器页面，请联系客服！\n", box);
  rmdir("netcheck.ini");
}

// Port and UploadLimitMs fall back to 80 and 180000 when absent. ReadPackFirst absent or 0 keeps
// pack-first reading; 1 and 7 both turn it off.
TEST_F(SettingsTest, NumbersDefaultAndPackOrderFollowsReadPackFirst) {
  struct PackCase {
    std::string line;
    bool packFirst;
  };
  const PackCase cases[] = {{"", true}, {"ReadPackFirst=0\n", true}, {"ReadPackFirst=1\n", false},
                            {"ReadPackFirst=7\n", false}};
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.line);
    WriteIni("[netcheck]\nDomain=localhost\nPage=/p\n" + c.line);
    // Starts from the opposite setting so the check afterwards proves that Read set it.
    KEKernal_SetReadPackFirst(!c.packFirst);
    CNetChk_Config config;
    std::string box;
    ASSERT_TRUE(Read(kLauncherArgs, config, &box));
    EXPECT_EQ(c.packFirst, KEKernal_GetReadPackFirst());
    EXPECT_EQ(80, config.m_nPort);
    EXPECT_EQ(180000, config.m_nUploadLimitMs);
    EXPECT_EQ("localhost", config.m_strDomain);
    // Only the stored first octet is checked, 127 for an address resolved from localhost.
    EXPECT_EQ(0x7Fu, config.m_uPlatformAddr & 0xFF);
  }
}

}  // namespace
