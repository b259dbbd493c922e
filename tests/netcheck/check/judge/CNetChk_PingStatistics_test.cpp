/*
 * Feeds ping summaries, as Windows in English and Chinese, Wine, iputils, BusyBox and macOS print
 * them, to CNetChk_PingStatistics::Parse. It checks the loss and the average delay the parser
 * reads, both as whole numbers and as the text they came from. Each case gets a fresh parser, and
 * a case with no readable average expects a delay of -1.
 */
#include "netcheck/check/judge/CNetChk_PingStatistics.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"

namespace {

// A delay of -1 marks an average that was not read; the two texts are the strings as found, before
// any rounding.
struct Case {
  const char* name;
  std::string output;  // GBK, as the engine reads it
  int loss;
  int delay;
  const char* lossText;
  const char* delayText;  // nullptr: not checked
};

// Reused below with a line appended after the times, which leaves the delay unread at -1 and makes
// that line, with its CR, the delay text.
const std::string kEnglish =
    "\r\nPinging 10.20.30.40 with 32 bytes of data:\r\n"
    "Reply from 10.20.30.40: bytes=32 time=31ms TTL=55\r\n\r\n"
    "Ping statistics for 10.20.30.40:\r\n"
    "    Packets: Sent = 4, Received = 4, Lost = 0 (0% loss),\r\n"
    "Approximate round trip times in milli-seconds:\r\n"
    "    Minimum = 30ms, Maximum = 33ms, Average = 31ms\r\n";

const Case kCases[] = {
    {"English", kEnglish, 0, 31, "0", "31"},
    {"EnglishWithoutTrailingLineEnd",
     "    Packets: Sent = 4, Received = 3, Lost = 1 (25% loss),\r\n"
     "    Minimum = 1ms, Maximum = 3ms, Average = 2ms",
     25, 2, "25", "2"},
    {"ChineseAllLost",
     "10.20.30.40 的 Ping 统计信息:\r\n"
     "    数据包: 已发送 = 4，已接收 = 0，丢失 = 4 (100% 丢失)，\r\n",
     100, -1, "100", nullptr},
    {"ChineseWithTimes",
     "    数据包: 已发送 = 4，已接收 = 4，丢失 = 0 (0% 丢失)，\r\n"
     "往返行程的估计时间(以毫秒为单位):\r\n"
     "    最短 = 299ms，最长 = 301ms，平均 = 300ms\r\n",
     0, 300, "0", "300"},
    {"OnlyTheLastLineWithABlankCounts", kEnglish + "Press any key to continue\r\n", 0, -1, "0",
     "Press any key to continue\r"},
    {"LossWithoutParenthesis", "    Packets: Sent = 4, Received = 4, Lost = 0 0% loss),\r\n", 0,
     -1, "    Packets: Sent = 4, Received = 4, Lost = 0 0", nullptr},
    {"LaterLossLineWins",
     "Lost = 4 (100% loss),\r\nLost = 1 (25% loss),\r\nMinimum = 1ms, Average = 9ms\r\n", 25, 9,
     "25", "9"},
    {"Empty", "", 100, -1, "", ""},
    {"Iputils",
     "--- 127.0.0.1 ping statistics ---\n"
     "4 packets transmitted, 4 received, 0% packet loss, time 3004ms\n"
     "rtt min/avg/max/mdev = 0.050/12.599/0.148/0.049 ms\n",
     0, 13, "0", "12.599"},
    {"IputilsAllLostWithErrors",
     "4 packets transmitted, 0 received, +4 errors, 100% packet loss, time 3059ms\n\n", 100, -1,
     "100", ""},
    {"BusyBox",
     "--- 10.0.0.1 ping statistics ---\n"
     "2 packets transmitted, 2 packets received, 0% packet loss\n"
     "round-trip min/avg/max = 0.049/0.449/1.049 ms\n",
     0, 0, "0", "0.449"},
    {"MacOS",
     "3 packets transmitted, 2 packets received, 33.3% packet loss\n"
     "round-trip min/avg/max/stddev = 10.043/20.586/30.129/0.043 ms\n",
     33, 21, "33.3", "20.586"},
    {"WineWithoutCommaAfterTheLoss",
     "\tPackets: Sent = 2, Received = 1, Lost = 1 (50% loss)\r\n"
     "\tMinimum = 0ms, Maximum = 4ms, Average = 2ms\r\n",
     50, 2, "50", "2"},
    {"WindowsMarkerKeepsHostFormsOut",
     "    Packets: Sent = 4, Received = 4, Lost = 0 (0% loss),\r\n"
     "rtt min/avg/max/mdev = 1.0/2.0/3.0/0.1 ms\n",
     0, -1, "0", nullptr},
};

// Empty output reads as 100% loss and no delay. When one loss line follows another, the later one
// wins. A Windows Packets line keeps the iputils rtt line from being read.
TEST(PingStatistics, ReadsLossAndAverage) {
  for (const Case& c : kCases) {
    CNetChk_PingStatistics statistics;
    statistics.Parse(c.output);
    EXPECT_EQ(c.loss, statistics.GetLoss()) << c.name;
    EXPECT_EQ(c.delay, statistics.GetDelay()) << c.name;
    EXPECT_EQ(c.lossText, statistics.GetLossText()) << c.name;
    if (c.delayText) {
      EXPECT_EQ(c.delayText, statistics.GetDelayText()) << c.name;
    }
  }
}

// Wine's own ping as it printed on loopback.
TEST(PingStatistics, ReadsWinesPingOutput) {
  CNetChk_PingStatistics statistics;
  statistics.Parse(ReadTestFile(std::string(KORU_SOURCE_DIR) +
                                "/tests/netcheck/check/judge/fixtures/ping_wine_loopback.txt"));
  EXPECT_EQ(0, statistics.GetLoss());
  EXPECT_EQ(2, statistics.GetDelay());
  EXPECT_EQ("0", statistics.GetLossText());
  EXPECT_EQ("2", statistics.GetDelayText());
}

}  // namespace
