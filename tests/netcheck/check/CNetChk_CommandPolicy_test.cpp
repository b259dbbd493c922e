/*
 * Exercises the policy that decides whether a command line may be run. The first word must name an
 * allowed program, shell controls are refused, and the only redirect allowed is one '>' onto the
 * given target file. Cases go through IsAllowed with its reason string, against the default allow
 * list, a one-program list and lists read from a setting string.
 */
#include "netcheck/check/CNetChk_CommandPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Leading and trailing blanks are ignored, and a program name matches without case and with an
// .exe suffix. A path, a prefix such as pingx, an @ or a wrapping shell is refused. So are '>>', a
// second '>', a bare '>' and a redirect to any other file.
TEST(CommandPolicyTest, AllowsDiagnosticProgramsAndOnlyTheTargetFileRedirect) {
  const CNetChk_CommandPolicy policy(CNetChk_CommandPolicy::GetDefaultAllowList());
  const std::string target = "一区.txt";
  const struct {
    const char* content;
    bool allowed;
  } cases[] = {
      {"ping -c 4 1.2.3.4", true},
      {"  ping -n 4 1.2.3.4", true},
      {"PING.EXE -n 4 1.2.3.4", true},
      {"tracert -d 1.2.3.4", true},
      {"tracepath -n 1.2.3.4 > 一区.txt", true},
      {"tracepath -n 1.2.3.4 >一区.txt  ", true},
      {"ip route", true},
      {"ipconfig /all", true},
      {"nslookup www.example.com", true},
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
      {"ping 1.2.3.4 >> 一区.txt", false},
      {"ping 1.2.3.4 > 一区.txt > x", false},
      {"ping 1.2.3.4 >", false},
      {"cmd /c ping 1.2.3.4", false},
      {"powershell -c x", false},
      {"/bin/ping 1.2.3.4", false},
      {"pingx 1.2.3.4", false},
      {"@ping 1.2.3.4", false},
      {"", false},
      {"   ", false},
      {"> 一区.txt", false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(c.allowed, policy.IsAllowed(c.content, target, why)) << c.content;
    // A refusal fills why and an acceptance leaves it empty, so the reason always agrees with the
    // result.
    EXPECT_EQ(c.allowed, why.empty()) << c.content;
  }
}

// The second byte of a GBK character may equal '|' or '`'; it is part of the
// character, not a control. "貄" is 0xD8 0x7C and "乣" is 0x81 0x60 in GBK.
// 0xA1 0x7C and 0xFE 0x60 look alike but are no characters: the shell gets
// their second byte on its own, so they count as controls.
TEST(CommandPolicyTest, ReadsGbkDoubleByteCharactersWhole) {
  // A policy holding only ping, so these cases turn on how GBK bytes are read.
  const CNetChk_CommandPolicy policy("ping");
  const struct {
    const char* content;
    const char* target;
    bool allowed;
  } cases[] = {
      {"ping 1.2.3.4 > \xD8\x7C\x81\x60.txt", "\xD8\x7C\x81\x60.txt", true},
      {"ping \xD8\x7C\xD8\x7C", "t.txt", true},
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
  const CNetChk_CommandPolicy policy("ping");
  std::string why;
  // Even when the redirect names the target exactly, a target with a blank or a quote is refused,
  // as the shell would not pass it on as one word.
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > a b.txt", "a b.txt", why));
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > 'a'.txt", "'a'.txt", why));
  EXPECT_FALSE(policy.IsAllowed("ping 1.2.3.4 > ", "", why));
}

TEST(CommandPolicyTest, ReadsTheAllowListSetting) {
  // The setting splits on semicolons, commas and whitespace, lowercases each name and drops .exe,
  // keeping the order; an empty setting allows no program.
  const CNetChk_CommandPolicy policy(" Ping.exe; MTR ,dig\ttraceroute ");
  EXPECT_EQ((std::vector<std::string>{"ping", "mtr", "dig", "traceroute"}), policy.GetPrograms());
  std::string why;
  EXPECT_TRUE(policy.IsAllowed("mtr -r 1.2.3.4", "t.txt", why));
  EXPECT_FALSE(policy.IsAllowed("ip route", "t.txt", why));
  EXPECT_FALSE(CNetChk_CommandPolicy("").IsAllowed("ping 1.2.3.4", "t.txt", why));
}

}  // namespace
