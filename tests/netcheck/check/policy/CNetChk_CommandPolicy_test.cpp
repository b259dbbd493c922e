#include "netcheck/check/policy/CNetChk_CommandPolicy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/charset.h"
#include "support/TempFolder.h"

namespace {

// A rule table of assets/, read as the tool reads it (GBK).
CNetChk_CommandPolicy PolicyOfAsset(const char* relPath) {
  std::ifstream in(std::string(KORU_SOURCE_DIR) + "/assets/" + relPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << relPath;
  TempFolder folder("rules");
  folder.Write("rules.csv", platform::Utf8ToGbk(text.str()));
  CNetChk_CommandPolicy loaded;
  EXPECT_TRUE(loaded.LoadRuleTable(folder.PathOf("rules.csv").c_str()));
  return loaded;
}

// The rule table the client folder ships.
const CNetChk_CommandPolicy& ShippedPolicy() {
  static const CNetChk_CommandPolicy policy = PolicyOfAsset("data/config/sys/NetChkCommandRule.csv");
  return policy;
}

// The one the Windows client folder ships in its place.
const CNetChk_CommandPolicy& ShippedWindowsPolicy() {
  static const CNetChk_CommandPolicy policy =
      PolicyOfAsset("windows/data/config/sys/NetChkCommandRule.csv");
  return policy;
}

CNetChk_CommandPolicy PolicyOf(const char* program, const char* subcommand, const char* options,
                               const char* host, const char* redirect) {
  CNetChk_CommandPolicy policy;
  std::string why;
  EXPECT_TRUE(policy.AddRule(program, subcommand, options, host, redirect, why)) << why;
  return policy;
}

struct Case {
  const char* content;
  bool allowed;
};

void ExpectCases(const CNetChk_CommandPolicy& policy, const Case* cases, size_t count,
                 const std::string& target = "一区.txt") {
  for (size_t i = 0; i < count; ++i) {
    std::string why;
    EXPECT_EQ(cases[i].allowed, policy.IsAllowed(cases[i].content, target, why)) << cases[i].content;
    EXPECT_EQ(cases[i].allowed, why.empty()) << cases[i].content;
  }
}

TEST(CommandPolicyTest, ShippedRulesAllowTheMeasurementCommands) {
  const Case cases[] = {
      {"ping -c 4 -i 0.2 -W 1 1.2.3.4", true},
      {"ping -c 4 -i 0.2 -W 1 127.0.0.1", true},
      {"  ping -c 4 game.example.com", true},
      {"ping 1.2.3.4 -c 4", true},
      {"PING.EXE -c 4 1.2.3.4", true},
      {"ip route", true},
      {"ip route show", true},
      {"ip -brief address", true},
      {"tracepath -n -m 8 1.2.3.4 > 一区.txt", true},
      {"tracepath -n 1.2.3.4 >一区.txt  ", true},
      {"traceroute -n -m 8 -q 1 1.2.3.4", true},
      {"mtr -r -n -c 10 1.2.3.4", true},
      {"route -n", true},
      {"nslookup www.example.com", true},
      {"dig +short www.example.com", true},
      {"tracert -d 1.2.3.4", true},
      {"ipconfig /all", true},
      // Shapes no rule describes.
      {"ping", false},
      {"ping -c 4", false},
      {"ping 1.2.3.4 5.6.7.8", false},
      {"ping -c 4 -c 5 1.2.3.4", false},
      {"ping -c 0 1.2.3.4", false},
      {"ping -c 101 1.2.3.4", false},
      {"ping -c 1e3 1.2.3.4", false},
      {"ping -c -1 1.2.3.4", false},
      {"ping -c", false},
      {"ping -n 4 1.2.3.4", false},
      {"ping 1.2.3.256", false},
      {"ping -bad-.example", false},
      {"ping -I eth0 1.2.3.4", false},
      {"ip route get 1.2.3.4", false},
      {"ip", false},
      {"route -n 1.2.3.4", false},
      {"ifconfig eth0 1.2.3.4", false},
      {"cmd /c ping 1.2.3.4", false},
      {"powershell -c x", false},
      {"/bin/ping 1.2.3.4", false},
      {"pingx 1.2.3.4", false},
      {"@ping 1.2.3.4", false},
      {"", false},
      {"   ", false},
      {"> 一区.txt", false},
  };
  ExpectCases(ShippedPolicy(), cases, std::size(cases));
}

// The Windows table reads a line as the Windows programs do: "-n" is ping's
// count there, "-t" pings until stopped and "-l" sends large packets, so the
// Linux shapes and the endless or flooding ones are refused.
TEST(CommandPolicyTest, ShippedWindowsRulesAllowTheWindowsCommandsOnly) {
  const Case cases[] = {
      {"ping -n 4 127.0.0.1", true},
      {"ping -n 10 game.example.com", true},
      {"PING.EXE -n 4 -w 1000 1.2.3.4", true},
      {"ping -n 4 -w 1000 1.2.3.4 > 一区.txt", true},
      {"tracert -d -h 8 1.2.3.4 > 一区.txt", true},
      {"pathping -n -q 10 1.2.3.4", true},
      {"ipconfig /all", true},
      {"route print", true},
      {"netstat -rn", true},
      {"arp -a", true},
      {"ping -t 1.2.3.4", false},
      {"ping -n 4 -t 1.2.3.4", false},
      {"ping -l 65500 1.2.3.4", false},
      {"ping -n 0 1.2.3.4", false},
      {"ping -n 101 1.2.3.4", false},
      {"ping -c 4 1.2.3.4", false},
      {"ping -n 4 -i 0 1.2.3.4", false},
      {"ping -n4 1.2.3.4", false},
      {"ip route", false},
      {"route delete 0.0.0.0", false},
      {"route add 0.0.0.0 mask 0.0.0.0 1.2.3.4", false},
      {"route print > 一区.txt & del x", false},
      {"ipconfig /release", false},
      {"ipconfig /flushdns", false},
      {"arp -d *", false},
      {"arp -s 1.2.3.4 00-01-02-03-04-05", false},
      {"netstat -b", false},
      {"cmd /c ping -n 4 1.2.3.4", false},
  };
  ExpectCases(ShippedWindowsPolicy(), cases, std::size(cases));
}

// Every command of a shipped sample command list, with the launcher's
// segment and the server's report name filled in as the tool fills them.
std::vector<std::string> SampleCommands(const char* relPath) {
  std::ifstream in(std::string(KORU_SOURCE_DIR) + "/assets/" + relPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::regex value("<Command [^>]*value=\"([^\"]*)\"");
  std::vector<std::string> commands;
  const std::string xml = text.str();
  for (std::sregex_iterator it(xml.begin(), xml.end(), value), end; it != end; ++it) {
    std::string command = (*it)[1];
    for (auto [from, to] : {std::pair<std::string, std::string>{"&gt;", ">"}, {"#IP#", "127.0.0.1"},
                            {"#FILE#", "一区.txt"}}) {
      for (size_t at = command.find(from); at != std::string::npos; at = command.find(from, at)) {
        command.replace(at, from.size(), to);
        at += to.size();
      }
    }
    commands.push_back(command);
  }
  return commands;
}

// Each build's sample command list runs whole under the rules its client
// folder ships.
TEST(CommandPolicyTest, SampleCommandListsPassTheirOwnRules) {
  const struct {
    const char* list;
    const CNetChk_CommandPolicy& policy;
  } samples[] = {
      {"netcheck/net_check.xml", ShippedPolicy()},
      {"windows/netcheck/net_check.xml", ShippedWindowsPolicy()},
  };
  for (const auto& sample : samples) {
    const std::vector<std::string> commands = SampleCommands(sample.list);
    EXPECT_GE(commands.size(), 5u) << sample.list;
    for (const std::string& command : commands) {
      std::string why;
      EXPECT_TRUE(sample.policy.IsAllowed(command, "一区.txt", why)) << sample.list << ": " << command;
    }
  }
}

// A first word the rules know is not enough: these run other programs, read
// files, flood or change the machine's network state.
TEST(CommandPolicyTest, RefusesCommandsThatOnlyStartWithAnAllowedProgram) {
  const Case cases[] = {
      {"ip netns add x", false},
      {"ip netns exec x sh -c id", false},
      {"ip link set lo down", false},
      {"ip l s lo down", false},
      {"ip route add default via 1.2.3.4", false},
      {"ip route del default", false},
      {"ip route flush table main", false},
      {"ip -batch /tmp/x", false},
      {"ip --batch /tmp/x", false},
      {"ip -b /tmp/x", false},
      {"ip -n x route", false},
      {"route del default", false},
      {"route add default gw 1.2.3.4", false},
      {"dig -f /etc/shadow", false},
      {"dig -f/etc/shadow", false},
      {"ping -f 1.2.3.4", false},
      {"ping -nf 1.2.3.4", false},
      {"ping -l 100 1.2.3.4", false},
      {"ping -i 0.01 1.2.3.4", false},
      {"arp -f /etc/ethers", false},
      {"mtr -F /etc/shadow", false},
      {"ifconfig lo down", false},
      {"ipconfig /release", false},
      {"ip xfrm state deleteall", false},
      {"ip xfrm policy deleteall", false},
      {"arp --set 1.2.3.4 0:1:2:3:4:5", false},
      {"arp --delete 1.2.3.4", false},
      {"arp --file /etc/ethers", false},
      {"mtr --fil /etc/shadow", false},
      {"mtr --fil=/etc/shadow", false},
      {"ping -i0 1.2.3.4", false},
      {"ping -ni 0 1.2.3.4", false},
      {"ping -4f 1.2.3.4", false},
      {"ifconfig lo -arp", false},
      {"ifconfig lo:9 127.0.0.9", false},
      {"ifconfig lo 127.0.0.9", false},
      // The host ping reads is the one checked: no octal or hexadecimal parts.
      {"ping -c 1 127.0.0.010", false},
      {"ping -c 1 0x7f.0.0.1", false},
      {"ping -c 1 0x7f000001", false},
      {"ping -c 1 127.0.0.10", true},
      {"ping -c 1 cafe.example", true},
  };
  ExpectCases(ShippedPolicy(), cases, std::size(cases));
}

TEST(CommandPolicyTest, RefusesShellControlAndAnyOtherRedirect) {
  const Case cases[] = {
      {"ping 1.2.3.4 & del c:\\windows", false},
      {"ping 1.2.3.4 && rm -rf ~", false},
      {"ping 1.2.3.4 | nc evil 1", false},
      {"ping 1.2.3.4; reboot", false},
      {"ping `reboot`", false},
      {"ping $(reboot)", false},
      {"ping %COMSPEC%", false},
      {"ping < /etc/passwd", false},
      {"ping 1.2.3.4\nreboot", false},
      {"ping 1.2.3.4\rreboot", false},
      {"ping 1.2.3.4 > other.txt", false},
      {"ping 1.2.3.4 > 一区.txt > x", false},
      {"ping 1.2.3.4 >", false},
      {"ping 1.2.3.4 2> 一区.txt", false},
      {"ping '1.2.3.4'", false},
      {"ping \"1.2.3.4\"", false},
      {"ping 1.2.3.*", false},
      {"ping ~", false},
      {"ping 1.2.3.4 #x", false},
      {"ping {a,b}", false},
  };
  ExpectCases(ShippedPolicy(), cases, std::size(cases));
}

// On Windows cmd reads the batch line itself: its own characters chain,
// pipe, redirect, escape, expand, group and quote there. Each is refused
// wherever it stands, alone or in a word, as is a handle's redirection.
TEST(CommandPolicyTest, RefusesWhatCmdReadsAsItsOwn) {
  const CNetChk_CommandPolicy policy = PolicyOf("ping", "", "-n=1..10", "required", "1");
  const Case cases[] = {
      {"ping -n 2 127.0.0.1", true},
      {"ping -n 2 127.0.0.1 > 一区.txt", true},
      {"ping -n 2 127.0.0.1 >> 一区.txt", true},
      {"ping -n 2 127.0.0.1 & calc", false},
      {"ping -n 2 127.0.0.1&calc", false},
      {"ping -n 2 127.0.0.1 && calc", false},
      {"ping -n 2 127.0.0.1 || calc", false},
      {"ping -n 2 127.0.0.1 | find x", false},
      {"ping -n 2 127.0.0.1 < 一区.txt", false},
      {"ping -n 2 127.0.0.1 ^& calc", false},
      {"ping -n 2 127.0.0.1^", false},
      {"ping -n 2 %COMPUTERNAME%", false},
      {"ping -n 2 127.0.0.1%", false},
      {"ping -n 2 !HOST!", false},
      {"ping -n 2 127.0.0.1 ( calc )", false},
      {"(ping -n 2 127.0.0.1)", false},
      {"ping -n 2 127.0.0.1)", false},
      {"ping -n 2 \"127.0.0.1\"", false},
      {"ping -n 2 \"127.0.0.1 & calc\"", false},
      {"ping -n 2 127.0.0.1 2> 一区.txt", false},
      {"ping -n 2 127.0.0.1 2>&1", false},
      {"ping -n 2 127.0.0.1 >& 一区.txt", false},
      {"ping -n 2 127.0.0.1 > 一区.txt 2>&1", false},
      {"ping -n 2 127.0.0.1 > 一区.txt & calc", false},
      {"ping -n 2 127.0.0.1 > 一区.txt^& calc", false},
  };
  ExpectCases(policy, cases, std::size(cases));
}

// One ">" or ">>" to the target file ends a line; anything the shell would
// read as another redirection is refused.
TEST(CommandPolicyTest, WritesOrAppendsTheTargetFileOnly) {
  const Case cases[] = {
      {"ping -c 1 127.0.0.1 > 一区.txt", true},
      {"ping -c 1 127.0.0.1 >> 一区.txt", true},
      {"ping -c 1 127.0.0.1 >>一区.txt", true},
      {"ping -c 1 127.0.0.1 >> other.txt", false},
      {"ping -c 1 127.0.0.1 > > 一区.txt", false},
      {"ping -c 1 127.0.0.1 >>> 一区.txt", false},
      {"ping -c 1 127.0.0.1 >> 一区.txt > 一区.txt", false},
      {"ping -c 1 127.0.0.1 >>", false},
      // A digit before ">" makes a descriptor's redirection for the shell
      // ("-W" would lose its value) and a handle's for cmd even in a word.
      {"ping 127.0.0.1 -c 1 -W 2> 一区.txt", false},
      {"ping 127.0.0.1 -c 9>一区.txt", false},
      {"ping -c 1 127.0.0.1 2>> 一区.txt", false},
      {"ping -c 1 127.0.0.1> 一区.txt", false},
  };
  ExpectCases(ShippedPolicy(), cases, std::size(cases));
}

// A line that long cannot be a measurement; it is refused before it reaches
// a batch file.
TEST(CommandPolicyTest, RefusesCommandLinesBeyondTheBound) {
  const std::string tail = "-c 1 127.0.0.1";
  const size_t bound = CNetChk_CommandPolicy::kMaxCommandBytes;
  const struct {
    size_t length;
    bool allowed;
  } cases[] = {{bound, true}, {bound + 1, false}, {140000 + 4 + tail.size(), false}};
  for (const auto& c : cases) {
    const std::string content = "ping" + std::string(c.length - 4 - tail.size(), ' ') + tail;
    std::string why;
    EXPECT_EQ(c.allowed, ShippedPolicy().IsAllowed(content, "一区.txt", why)) << c.length;
    EXPECT_EQ(c.allowed, why.empty()) << c.length;
  }
}

TEST(CommandPolicyTest, RedirectsOnlyWhereTheRuleSaysSo) {
  const CNetChk_CommandPolicy policy = PolicyOf("ping", "", "-c=1..10", "required", "0");
  const Case cases[] = {
      {"ping -c 4 1.2.3.4", true},
      {"ping -c 4 1.2.3.4 > t.txt", false},
  };
  ExpectCases(policy, cases, std::size(cases), "t.txt");
}

// The second byte of a GBK character may equal '|' or '`'; it is part of the
// character, not a control. "貄" is 0xD8 0x7C and "乣" is 0x81 0x60 in GBK.
// 0xA1 0x7C and 0xFE 0x60 look alike but are no characters: the shell gets
// their second byte on its own, so they count as controls.
TEST(CommandPolicyTest, ReadsGbkDoubleByteCharactersWhole) {
  const CNetChk_CommandPolicy policy = PolicyOf("ping", "", "", "required", "1");
  const struct {
    const char* content;
    const char* target;
    bool allowed;
  } cases[] = {
      {"ping 1.2.3.4 > \xD8\x7C\x81\x60.txt", "\xD8\x7C\x81\x60.txt", true},
      {"ping \xD8\x7C\xD8\x7C", "t.txt", false},
      {"ping 1.2.3.4 | x", "t.txt", false},
      {"ping 1.2.3.4 \xA1|reboot", "t.txt", false},
      {"ping \xFE`reboot\xFE`", "t.txt", false},
      {"ping 1.2.3.4 > \xA1|x.txt", "\xA1|x.txt", false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(c.allowed, policy.IsAllowed(c.content, c.target, why)) << c.content;
  }
}

TEST(CommandPolicyTest, RefusesATargetFileTheShellWouldSplit) {
  const CNetChk_CommandPolicy policy = PolicyOf("ping", "", "", "required", "1");
  std::string why;
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > a b.txt", "a b.txt", why));
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > 'a'.txt", "'a'.txt", why));
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > ", "", why));
}

// No entry of the table can open what the deny list closes, however the
// program reads the entry's words: abbreviated long options, values merged
// into their option, clustered and negated flags, interface aliases and
// addresses given to an interface, or a program named by its path or run by
// another program.
TEST(CommandPolicyTest, TableEntriesCannotAllowDeniedWords) {
  const struct {
    const char* program;
    const char* subcommand;
    const char* options;
    const char* host;
    bool allowed;
  } rows[] = {
      {"ping", "", "-f", "optional", false},
      {"ping", "", "-c=1..5 -l=1..3", "optional", false},
      {"ping", "", "-qf", "optional", false},
      {"ping", "", "-4f", "optional", false},
      {"ping", "", "-i0", "optional", false},
      {"ping", "", "-ni", "optional", false},
      {"ping", "", "-ni=0.2..1", "optional", false},
      {"ping", "", "-i", "optional", false},
      {"ping", "", "-i=0.2..1", "optional", true},
      {"ip", "netns", "", "optional", false},
      {"ip", "link set", "", "optional", false},
      {"ip", "", "-batch", "optional", false},
      {"ip", "-force route", "", "optional", false},
      {"ip", "xfrm state deleteall", "", "none", false},
      {"ip", "xfrm policy deleteall", "", "none", false},
      {"ip", "xfrm state", "", "none", true},
      {"route", "del", "", "optional", false},
      {"route", "add", "", "optional", false},
      {"dig", "", "-f", "optional", false},
      {"arp", "", "-d", "optional", false},
      {"arp", "", "--set", "optional", false},
      {"arp", "", "--delete", "optional", false},
      {"arp", "", "--file", "optional", false},
      {"arp", "", "--del", "optional", false},
      {"arp", "", "--numeric", "optional", true},
      {"mtr", "", "--fil", "optional", false},
      {"mtr", "", "--fil=1..3", "optional", false},
      {"mtr", "", "--report", "optional", true},
      {"ifconfig", "", "down", "optional", false},
      {"ifconfig", "lo -arp", "", "none", false},
      {"ifconfig", "lo", "-arp", "none", false},
      {"ifconfig", "lo:9", "", "none", false},
      {"ifconfig", "lo", "", "required", false},
      {"ifconfig", "lo", "", "optional", false},
      {"ifconfig", "", "-a=1..3", "optional", false},
      {"ifconfig", "lo", "", "none", true},
      {"ifconfig", "", "-a", "optional", true},
      // The program itself must be one the list can judge.
      {"/usr/bin/ip", "link set", "", "none", false},
      {"/sbin/ifconfig", "lo", "", "required", false},
      {"busybox", "ip link set", "", "none", false},
      {"env", "ip", "", "none", false},
      {"sh", "-c", "", "none", false},
  };
  for (const auto& r : rows) {
    CNetChk_CommandPolicy policy;
    std::string why;
    EXPECT_EQ(r.allowed, policy.AddRule(r.program, r.subcommand, r.options, r.host, "0", why))
        << r.program << " " << r.subcommand << " " << r.options << " " << r.host;
    EXPECT_EQ(r.allowed, why.empty()) << r.program << " " << r.subcommand << " " << r.options;
    EXPECT_EQ(r.allowed ? 1u : 0u, policy.GetRuleCount());
  }
  // A range below the flood floor is cut at the floor when matched.
  const CNetChk_CommandPolicy policy = PolicyOf("ping", "", "-i=0..1", "required", "0");
  std::string why;
  EXPECT_FALSE(policy.IsAllowed("ping -i 0 1.2.3.4", "t.txt", why));
  EXPECT_TRUE(policy.IsAllowed("ping -i 0.5 1.2.3.4", "t.txt", why));
}

TEST(CommandPolicyTest, RefusesRulesItCannotRead) {
  const struct {
    const char* program;
    const char* options;
    const char* host;
    const char* redirect;
  } bad[] = {
      {"", "", "none", "0"},           {"ping x", "", "none", "0"},
      {"ping", "-c=1", "none", "0"},   {"ping", "-c=5..1", "none", "0"},
      {"ping", "-c=a..b", "none", "0"}, {"ping", "-c", "sometimes", "0"},
      {"ping", "-c", "none", "yes"},   {"ping", "-c;x", "none", "0"},
  };
  for (const auto& b : bad) {
    CNetChk_CommandPolicy policy;
    std::string why;
    EXPECT_FALSE(policy.AddRule(b.program, "", b.options, b.host, b.redirect, why)) << b.program << b.options;
  }
  CNetChk_CommandPolicy missing;
  EXPECT_FALSE(missing.LoadRuleTable("/nonexistent/NetChkCommandRule.csv"));
  std::string why;
  EXPECT_FALSE(missing.IsAllowed("ping 1.2.3.4", "t.txt", why));
}

}  // namespace
