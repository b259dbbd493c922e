// Reading the new configuration (net_check.xml), the old table and the
// container through the command engine.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/ConfigFixture.h"
#include "netcheck/check/commandlist/CNetChk_Aes256.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "platform/charset.h"

namespace {

// Pastes the Config inner text and the command nodes unescaped into a NetCheck/Config/Commands
// document, so callers write entities such as &gt; themselves.
std::string NetCheckXml(const std::string& config, const std::string& commands) {
  return "<?xml version=\"1.0\"?>\n<NetCheck>\n<Config>" + config + "</Config>\n<Commands>\n" +
         commands + "</Commands>\n</NetCheck>\n";
}

// UseOld off and ShowAdvice on, so GetShowAdvice reads true after a load with these flags.
const char* const kConfigNew = "<UseOld>0</UseOld><ShowAdvice>1</ShowAdvice>";

// SetUp loads the command list settings, the key from the ini the fixture writes, before any list
// is parsed, and stops the test if they are refused.
class NewConfigTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mgr_.LoadCommandListSettings());
  }
  CNetChk_CommandMgr mgr_{Context()};
};

TEST_F(NewConfigTest, ReplacesThePlaceholdersOfACommand) {
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(NetCheckXml(
      kConfigNew, "<Command type=\"2\" value=\"ping #IP# -c 4 &gt; #FILE#\" tips=\"追踪\"/>\n")));
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  const NetChkCommand& command = mgr_.GetSerialCommands()[0];
  EXPECT_EQ(2, command.m_nType);
  EXPECT_EQ("ping 1.2.3.4 -c 4 > 一区.txt", command.m_strContent);
  EXPECT_EQ("追踪", command.m_strDescription);
  EXPECT_EQ("一区.txt", mgr_.GetTargetFileName());
  EXPECT_TRUE(mgr_.GetShowAdvice());
}

// Element names do not matter. Types 4 and 5 go into groups keyed by type, and every other type
// goes into the serial list in document order. Trace: s1 (1), s2 ("x7", read as 0) and s3 (3) make
// three serial commands, while group 4 holds a1 and a2 and group 5 holds b1 and b2.
TEST_F(NewConfigTest, SortsCommandsIntoGroupsAndTheSerialListInDocumentOrder) {
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(NetCheckXml(
      "<UseOld>0</UseOld><ShowAdvice>0</ShowAdvice>",
      "<A type=\"4\" value=\"ping -c 4 #IP#\" tips=\"a1\"/>\n"
      "<S type=\"1\" value=\"ip route\" tips=\"s1\"/>\n"
      "<B type=\"5\" value=\"ping -c 4 8.8.8.8\" tips=\"b1\"/>\n"
      "<A type=\"4\" value=\"ping -c 4 127.0.0.1\" tips=\"a2\"/>\n"
      "<S type=\"x7\" value=\"tracepath -n #IP#\" tips=\"s2\"/>\n"
      "<S type=\"3\" value=\"ping #IP# &gt; #FILE#\" tips=\"s3\"/>\n"
      "<B type=\"5\" value=\"ping -c 4 #IP#\" tips=\"b2\"/>\n")));
  EXPECT_FALSE(mgr_.GetShowAdvice());
  const auto& serial = mgr_.GetSerialCommands();
  ASSERT_EQ(3u, serial.size());
  EXPECT_EQ("s1", serial[0].m_strDescription);
  EXPECT_EQ(0, serial[1].m_nType);  // "x7" is no number
  EXPECT_EQ("tracepath -n 1.2.3.4", serial[1].m_strContent);
  EXPECT_EQ("ping 1.2.3.4 > 一区.txt", serial[2].m_strContent);
  const auto& groups = mgr_.GetParallelGroups();
  ASSERT_EQ(2u, groups.size());
  ASSERT_EQ(2u, groups.at(4).size());
  EXPECT_EQ("ping -c 4 1.2.3.4", groups.at(4)[0].m_strContent);
  EXPECT_EQ("a2", groups.at(4)[1].m_strDescription);
  ASSERT_EQ(2u, groups.at(5).size());
  EXPECT_EQ("b1", groups.at(5)[0].m_strDescription);
  EXPECT_EQ("ping -c 4 1.2.3.4", groups.at(5)[1].m_strContent);
}

// Each case uses a fresh manager, must return false, leave both the serial list and the groups
// empty, and write its log text. The last two cases show that a list whose only usable commands
// are in group 5 is refused, even when a group 4 command was given and then left out by the
// policy.
TEST_F(NewConfigTest, RefusedFilesLeaveTheListsEmptyWithTheirLogLine) {
  const std::string ping = "<C type=\"0\" value=\"ping #IP#\" tips=\"t\"/>\n";
  const struct {
    std::string xml;
    const char* log;
  } cases[] = {
      {"", "CNetChk_CommandMgr::loadNewCommandMgrXml载入新配置失败！"},
      {"\x01\x7f garbage from a failed decryption", "载入新配置失败！"},
      {"<NetCheck><Config><UseOld>0</UseOld></Config><Commands>", "载入新配置失败！"},
      {"<NetCheck><Commands>" + ping + "</Commands></NetCheck>",
       "CNetChk_CommandMgr::loadNewCommandMgrXml net_check.xml配表错误！"},
      {NetCheckXml("<UseOld>1</UseOld><ShowAdvice>1</ShowAdvice>", ping),
       "CNetChk_CommandMgr::loadNewCommandMgrXml 使用旧配置表"},
      {"<NetCheck><Config><UseOld>0</UseOld></Config></NetCheck>", "没有可执行的命令"},
      {NetCheckXml(kConfigNew, "<C type=\"1\" value=\"rm -rf /\" tips=\"t\"/>\n"), "没有可执行的命令"},
      {NetCheckXml(kConfigNew, "<C type=\"5\" value=\"ping #IP#\" tips=\"b\"/>\n"), "的命令无法执行"},
      {NetCheckXml(kConfigNew, "<C type=\"4\" value=\"nc -l\" tips=\"a\"/>\n<C type=\"5\" value=\"ping #IP#\" tips=\"b\"/>\n"),
       "的命令无法执行"},
  };
  for (const auto& c : cases) {
    CNetChk_CommandMgr mgr(Context());
    mgr.LoadCommandListSettings();
    EXPECT_FALSE(mgr.loadNewCommandMgrXml(c.xml)) << c.xml;
    EXPECT_TRUE(mgr.GetSerialCommands().empty());
    EXPECT_TRUE(mgr.GetParallelGroups().empty());
    // The expected text is converted only so a failure message prints readably.
    EXPECT_TRUE(LogHas(c.log)) << platform::GbkToUtf8(c.log);
  }
}

// Nodes missing type, value or tips are skipped with a log line, and comments and text between
// nodes are ignored. An empty Config is accepted and ShowAdvice then reads false.
TEST_F(NewConfigTest, SkipsIncompleteNodesAndAcceptsAConfigWithoutItsFlags) {
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(
      "<NetCheck><Config/><Commands>\n"
      "<!-- a comment among the commands -->\n"
      "<C value=\"ping 1.1.1.1\" tips=\"no type\"/>\n"
      "<C type=\"0\" tips=\"no value\"/>\n"
      "<C type=\"0\" value=\"ping 2.2.2.2\"/>\n"
      "text between nodes\n"
      "<C type=\"0\" value=\"ping 3.3.3.3\" tips=\"kept\"/>\n"
      "</Commands></NetCheck>"));
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  EXPECT_EQ("ping 3.3.3.3", mgr_.GetSerialCommands()[0].m_strContent);
  EXPECT_FALSE(mgr_.GetShowAdvice());
  EXPECT_TRUE(LogHas("缺少type、value或tips属性"));
}

// Refused commands are left out one by one while the rest still load. The log names each one after
// #IP# is filled and entities are decoded, so "&amp; del" is logged as "& del".
TEST_F(NewConfigTest, LeavesOutCommandsThePolicyRefusesAndNamesThem) {
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(NetCheckXml(
      kConfigNew,
      "<C type=\"4\" value=\"ping #IP#\" tips=\"a\"/>\n"
      "<C type=\"4\" value=\"ping #IP# &amp; del /q c:\\*\" tips=\"evil\"/>\n"
      "<C type=\"1\" value=\"cmd /c format c:\" tips=\"evil2\"/>\n"
      "<C type=\"2\" value=\"tracert #IP# &gt; C:\\autoexec.bat\" tips=\"evil3\"/>\n"
      "<C type=\"1\" value=\"ip route\" tips=\"s\"/>\n")));
  ASSERT_EQ(1u, mgr_.GetParallelGroups().at(4).size());
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  EXPECT_EQ("ip route", mgr_.GetSerialCommands()[0].m_strContent);
  for (const char* named : {"ping 1.2.3.4 & del /q c:\\*", "cmd /c format c:", "tracert 1.2.3.4 > C:\\autoexec.bat"}) {
    EXPECT_TRUE(LogHas(std::string("命令\"") + named + "\"")) << named;
  }
}

// Group 5's only command is refused, so the map ends up with key 4 alone rather than an empty
// entry for 5.
TEST_F(NewConfigTest, ADroppedGroupDisappearsFromTheMap) {
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(NetCheckXml(
      kConfigNew,
      "<C type=\"5\" value=\"nc -l 80\" tips=\"b\"/>\n"
      "<C type=\"4\" value=\"ping #IP#\" tips=\"a\"/>\n")));
  EXPECT_EQ(1u, mgr_.GetParallelGroups().size());
  EXPECT_EQ(1u, mgr_.GetParallelGroups().count(4));
}

// The segment comes from the launcher's command line: a text that is not
// digits and dots never reaches a command line.
TEST_F(NewConfigTest, KeepsASegmentThatIsNoDottedAddressOutOfCommandLines) {
  // The segment holds a ';', so the command using #IP# is dropped. The load still succeeds because
  // the fixed-address ping remains.
  config_.m_strServerIP = "1.2.3.4;reboot";
  ASSERT_TRUE(mgr_.loadNewCommandMgrXml(NetCheckXml(
      kConfigNew,
      "<C type=\"0\" value=\"ping #IP#\" tips=\"a\"/>\n"
      "<C type=\"0\" value=\"ping 127.0.0.1\" tips=\"b\"/>\n")));
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  EXPECT_EQ("ping 127.0.0.1", mgr_.GetSerialCommands()[0].m_strContent);
  EXPECT_TRUE(LogHas("服务器网段不是点分地址"));
}

// The table is written before a new manager loads its settings, because mgr_ already loaded them
// in SetUp. With a table that lists only nslookup, "ip route", which other tests accept, is
// refused, so this table sets the rules in place of the ones the other tests run under.
TEST_F(NewConfigTest, ReadsTheCommandRuleTable) {
  WriteClientFile("data/config/sys/NetChkCommandRule.csv",
                  "程序,子命令,选项,主机,重定向\nnslookup,,,required,0\n");
  CNetChk_CommandMgr mgr(Context());
  ASSERT_TRUE(mgr.LoadCommandListSettings());
  ASSERT_TRUE(mgr.loadNewCommandMgrXml(NetCheckXml(
      kConfigNew,
      "<C type=\"1\" value=\"ip route\" tips=\"a\"/>\n"
      "<C type=\"1\" value=\"nslookup example.com\" tips=\"b\"/>\n")));
  ASSERT_EQ(1u, mgr.GetSerialCommands().size());
  EXPECT_EQ("b", mgr.GetSerialCommands()[0].m_strDescription);
}

// Commands that start with an allowed program but do what no rule describes:
// each is left out with a log line naming it, and a list of nothing else is
// refused.
TEST_F(NewConfigTest, RefusesCommandsThatWalkAroundTheRules) {
  // Every command is refused, so the whole load fails. Each log line quotes the filled-in command
  // followed by its tips text in parentheses.
  const char* const evil[] = {
      "ip netns add x",          "ip netns exec x sh -c id",  "ip link set lo down",
      "ip l s lo down",          "route del default",         "route add default gw 1.2.3.4",
      "ip -batch /etc/shadow",   "ip -b /etc/shadow",         "dig -f /etc/shadow",
      "ping -f #IP#",            "ping -c 4 -i 0.01 #IP#",    "ping -nf #IP#",
  };
  std::string commands;
  for (const char* command : evil) {
    commands += std::string("<C type=\"1\" value=\"") + command + "\" tips=\"evil\"/>\n";
  }
  EXPECT_FALSE(mgr_.loadNewCommandMgrXml(NetCheckXml(kConfigNew, commands)));
  EXPECT_TRUE(mgr_.GetSerialCommands().empty());
  for (const char* command : evil) {
    std::string filled = command;
    // Only the first #IP#, 4 characters, is replaced; none of these commands holds more than one.
    const size_t ip = filled.find("#IP#");
    if (ip != std::string::npos) filled.replace(ip, 4, "1.2.3.4");
    EXPECT_TRUE(LogHas("命令\"" + filled + "\"（evil）未通过安全检查")) << command;
  }
  EXPECT_TRUE(LogHas("net_check.xml中没有可执行的命令"));
}

// The key is read from CommandListKey. Section and key match in either case, and spaces around =
// are allowed. A short key, a missing key or an empty file make LoadCommandListSettings return
// false.
TEST_F(NewConfigTest, TakesTheKeyFromTheIniFile) {
  const struct {
    std::string ini;
    bool usable;
  } cases[] = {
      {std::string("[netcheck]\nCommandListKey=") + kKey + "yfbuNvwPafrazotw\n", true},
      {std::string("[NetCheck]\ncommandlistkey = ") + kKey + "\n", true},
      {"[netcheck]\nCommandListKey=tooShort\n", false},
      {"[netcheck]\nClient=1\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    WriteIni(c.ini);
    CNetChk_CommandMgr mgr(Context());
    EXPECT_EQ(c.usable, mgr.LoadCommandListSettings()) << c.ini;
    // Only the first 32 bytes are the key, so a longer text seals alike.
    if (c.usable) {
      // Seal uses kKey alone, so a match in the first case shows the 16 extra bytes were ignored.
      EXPECT_EQ(Seal("<x/>"), mgr.Encrypt("<x/>"));
    }
  }
}

TEST_F(NewConfigTest, DecryptReportsABadSizeOnTheErrorStream) {
  // 11 bytes make one zero-padded block plus the length word, 16 + 4 = 20.
  const std::string sealed = mgr_.Encrypt("<NetCheck/>");
  ASSERT_EQ(20u, sealed.size());
  EXPECT_EQ("<NetCheck/>", mgr_.Decrypt(sealed));
  testing::internal::CaptureStderr();
  // 21 bytes is not 4 plus a multiple of 16, so Decrypt returns empty text and prints the message
  // to stderr.
  EXPECT_EQ("", mgr_.Decrypt(sealed + "x"));
  EXPECT_EQ(u8"源文件错误\n", testing::internal::GetCapturedStderr());
}

// A hand-built block plus a length word. 5 cuts the 16 decrypted bytes to "ping ", while 0x11 = 17
// exceeds the data and Decrypt throws instead of returning empty.
TEST_F(NewConfigTest, DecryptCutsToTheLengthWordAndThrowsWhenItExceedsTheData) {
  CNetChk_Aes256 aes(reinterpret_cast<const uint8_t*>(kKey));
  uint8_t block[16];
  std::memcpy(block, "ping 1.2.3.4 xyz", 16);
  aes.EncryptBlock(block, block);
  const std::string blockBytes(reinterpret_cast<char*>(block), 16);
  EXPECT_EQ("ping ", mgr_.Decrypt(blockBytes + std::string("\x05\x00\x00\x00", 4)));
  EXPECT_THROW(mgr_.Decrypt(blockBytes + std::string("\x11\x00\x00\x00", 4)), std::out_of_range);
}

// The sample client's list, as the launcher's sample arguments see it: every
// command passes the policy and both parallel groups have two commands.
TEST_F(NewConfigTest, TheShippedCommandListIsAcceptedWhole) {
  std::ifstream ini(std::string(KORU_SOURCE_DIR) + "/assets/data/netcheck.ini", std::ios::binary);
  std::stringstream iniText;
  iniText << ini.rdbuf();
  WriteIni(platform::Utf8ToGbk(iniText.str()));
  std::ifstream list(std::string(KORU_SOURCE_DIR) + "/assets/netcheck/net_check.xml", std::ios::binary);
  std::stringstream listText;
  listText << list.rdbuf();
  config_.m_strServerIP = "127.0.0.1";

  CNetChk_CommandMgr mgr(Context());
  ASSERT_TRUE(mgr.LoadCommandListSettings());
  ASSERT_TRUE(mgr.loadNewCommandMgrXml(platform::Utf8ToGbk(listText.str())));
  EXPECT_FALSE(LogHas("未通过安全检查"));
  EXPECT_EQ(2u, mgr.GetParallelGroups().at(4).size());
  EXPECT_EQ(2u, mgr.GetParallelGroups().at(5).size());
  bool redirects = false;
  for (const NetChkCommand& command : mgr.GetSerialCommands()) {
    // At least one type-2 command must have its #FILE# redirect filled with 一区.txt.
    redirects |= command.m_nType == 2 && command.m_strContent.find("> 一区.txt") != std::string::npos;
  }
  EXPECT_TRUE(redirects);
}

// ---- old table ----------------------------------------------------------------

class OldTableTest : public ConfigFixture {
 protected:
  // The old table lives at data/config/sys/NetChkOption.csv and is stored as GBK.
  void WriteTable(const std::string& utf8) {
    WriteClientFile("data/config/sys/NetChkOption.csv", platform::Utf8ToGbk(utf8));
  }
  CNetChk_CommandMgr mgr_{Context()};
};

TEST_F(OldTableTest, TheShippedTableServesTheSampleSegment) {
  std::ifstream table(std::string(KORU_SOURCE_DIR) + "/assets/data/config/sys/NetChkOption.csv", std::ios::binary);
  std::stringstream text;
  text << table.rdbuf();
  WriteTable(text.str());
  config_.m_strServerIP = "127.0.0.1";
  ASSERT_TRUE(mgr_.initOldCommandMgr());
  // The shipped table must give at least three rows that pass the rules for segment 127.0.0.1.
  EXPECT_GE(mgr_.GetSerialCommands().size(), 3u);
}

const char* const kTable =
    u8"机房网段,目标文件,命令类型,命令内容,命令描述,备注\n"
    u8"10.20.30,电信一区.txt,0,ping -c 4 10.20.30.1,检测机房,x\n"
    u8"10.20.3,别的.txt,1,ping 10.20.3.1,别的机房,\n"
    u8"10.20.30,电信二区.txt,,tracert -d 10.20.30.1 > 电信二区.txt,路由,\n"
    u8"10.20.30,电信二区.txt,4294967298,ipconfig /all,地址,\n";

TEST_F(OldTableTest, SelectsTheRowsOfTheSegmentPrefix) {
  WriteTable(kTable);
  config_.m_strServerIP = "10.20.30.40";
  ASSERT_TRUE(mgr_.initOldCommandMgr());
  const auto& serial = mgr_.GetSerialCommands();
  ASSERT_EQ(3u, serial.size());
  EXPECT_EQ(0, serial[0].m_nType);
  EXPECT_EQ("ping -c 4 10.20.30.1", serial[0].m_strContent);
  EXPECT_EQ("检测机房", serial[0].m_strDescription);
  // An empty type cell reads as 0.
  EXPECT_EQ(0, serial[1].m_nType);  // an empty cell
  EXPECT_EQ("tracert -d 10.20.30.1 > 电信二区.txt", serial[1].m_strContent);
  EXPECT_EQ(2, serial[2].m_nType);  // 2^32 + 2 kept in 32 bits
  // The last matching row names the target file.
  EXPECT_EQ("电信二区.txt", mgr_.GetTargetFileName());
  // Old-table rows never fill the parallel groups.
  EXPECT_TRUE(mgr_.GetParallelGroups().empty());
}

// The logged key is the segment without its last dot-separated part, or the whole text when it has
// no dot: 10.20.3.40.5 gives 10.20.3.40. The last case has a header row only.
TEST_F(OldTableTest, ShowsTheKernelBoxWhenNoRowMatches) {
  const struct {
    const char* table;
    const char* segment;
    const char* prefix;
  } cases[] = {
      {kTable, "10.20.3.40.5", "10.20.3.40"},
      {kTable, "10.20.304.1", "10.20.304"},
      {kTable, "localhost", "localhost"},
      {u8"机房网段,目标文件,命令类型,命令内容,命令描述\n", "10.20.30.40", "10.20.30"},
  };
  for (const auto& c : cases) {
    WriteTable(c.table);
    config_.m_strServerIP = c.segment;
    CNetChk_CommandMgr mgr(Context());
    // With the box answer set to ignore, the box text appears on stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mgr.initOldCommandMgr()) << c.segment;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(u8"匹配大区网段地址失败!")) << err;
    EXPECT_TRUE(mgr.GetSerialCommands().empty());
    EXPECT_TRUE(LogHas(std::string("CNetChk_CommandMgr::initOldCommandMgr找不到服务器一区对应的大区网段") +
                       c.prefix + "！"))
        << c.segment;
  }
}

// The old table is judged by the same command rules as a downloaded list.
TEST_F(OldTableTest, LeavesOutTheRowsTheCommandRulesRefuse) {
  // All of these rows share the matching segment, and only the first table row survives. Extra
  // text after ';' and a redirect to another path are refused as well.
  const char* const refused[] = {
      "ip netns exec x sh -c id",
      "ip link set lo down",
      "route del default",
      "ping -f 10.20.30.1",
      "ping -c 4 10.20.30.1; id",
      "tracert -d 10.20.30.1 > /tmp/other.txt",
      "dig -f /etc/shadow",
  };
  std::string table = u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
                      u8"10.20.30,电信一区.txt,0,ping -c 4 10.20.30.1,检测机房\n";
  for (const char* command : refused) table += std::string(u8"10.20.30,别的.txt,1,") + command + ",evil\n";
  WriteTable(table);
  config_.m_strServerIP = "10.20.30.40";

  ASSERT_TRUE(mgr_.initOldCommandMgr());
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  EXPECT_EQ("ping -c 4 10.20.30.1", mgr_.GetSerialCommands()[0].m_strContent);
  // A refused row names no target file either.
  EXPECT_EQ("电信一区.txt", mgr_.GetTargetFileName());
  for (const char* command : refused) {
    EXPECT_TRUE(LogHas(std::string("命令\"") + command + "\"（evil）未通过安全检查")) << command;
  }
}

// A row's target file is written by its commands and names the saved report:
// one that is no plain file name of the folder leaves its row out.
TEST_F(OldTableTest, LeavesOutTheRowsWhoseTargetFileIsNoPlainFileName) {
  // Each refused target is also the command's redirect target, so both the row and its file name
  // go.
  const char* const refused[] = {"../x.txt", "/tmp/x.txt", "..", "a\\b.txt", "x;id.txt", "$(id).txt"};
  std::string table = u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
                      u8"10.20.30,电信一区.txt,0,ping -c 4 10.20.30.1,检测机房\n";
  for (const char* target : refused)
    table += std::string(u8"10.20.30,") + target + ",2,ping -c 4 10.20.30.1 > " + target + ",evil\n";
  WriteTable(table);
  config_.m_strServerIP = "10.20.30.40";

  ASSERT_TRUE(mgr_.initOldCommandMgr());
  ASSERT_EQ(1u, mgr_.GetSerialCommands().size());
  EXPECT_EQ("电信一区.txt", mgr_.GetTargetFileName());
  for (const char* target : refused)
    EXPECT_TRUE(LogHas(std::string("的目标文件\"") + target + "\"不是一个普通的文件名")) << target;
}

// The segment matches but its only row is refused, so the box text differs from the no-match case.
TEST_F(OldTableTest, ShowsTheKernelBoxWhenEveryRowIsRefused) {
  WriteTable(u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
             u8"10.20.30,电信一区.txt,1,ip netns exec x sh -c id,evil\n");
  config_.m_strServerIP = "10.20.30.40";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mgr_.initOldCommandMgr());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find(u8"网络检测命令配置表加载失败!")) << err;
  EXPECT_TRUE(mgr_.GetSerialCommands().empty());
  EXPECT_TRUE(LogHas("没有可执行的命令"));
}

// No table is written, and the log shows the path relative to the data folder the fixture makes
// current.
TEST_F(OldTableTest, ShowsTheKernelBoxWhenTheTableIsMissing) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mgr_.initOldCommandMgr());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find(u8"网络检测命令配置表加载失败!")) << err;
  EXPECT_TRUE(LogHas("CNetChk_CommandMgr::initOldCommandMgr网络检测命令配置表./config/sys/NetChkOption.csv加载失败！"));
}

}  // namespace
