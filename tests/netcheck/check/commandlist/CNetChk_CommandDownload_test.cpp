// The download addresses of update_url.xml, read from bytes in memory.
#include "netcheck/check/commandlist/CNetChk_CommandDownload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempClientFolder.h"

namespace {

TEST(CommandDownloadTest, AddressesFollowTheNumbersUpToTheFirstGap) {
  struct Case {
    std::string bytes;
    bool ok;
    std::vector<std::string> urls;
    const char* logLine;
  };
  // Addresses are read as net_check, net_check2, net_check3 and on, up to the first missing
  // number, so net_check4 after net_check2 is never reached. An empty element is skipped with a
  // log line but does not end the list. A leading byte order mark is ignored. Without net_check,
  // or without a readable document, parsing fails with no addresses.
  const Case cases[] = {
      {"<u><net_check>http://a/</net_check></u>", true, {"http://a/"}, nullptr},
      {"<u><net_check>A</net_check><net_check2>B</net_check2><net_check4>D</net_check4></u>",
       true, {"A", "B"}, nullptr},
      {"<u><net_check>A</net_check><net_check2/><net_check3>C</net_check3></u>", true, {"A", "C"},
       "update_url.xml中net_check2没有地址，已跳过"},
      {"\xEF\xBB\xBF<u><net_check>A</net_check></u>", true, {"A"}, nullptr},
      {"<u><net_check2>B</net_check2></u>", false, {}, "update_url.xml中net_check未配置，请检查配表"},
      {"not a document", false, {}, "读取update_url.xml失败"},
      {"", false, {}, "读取update_url.xml失败"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so the log lines checked belong to that case alone.
    TempClientFolder folder;
    std::vector<std::string> urls;
    EXPECT_EQ(c.ok, CNetChk_CommandDownload::ParseUpdateUrls(c.bytes, true, urls)) << c.bytes;
    EXPECT_EQ(c.urls, urls) << c.bytes;
    if (c.logLine) {
      EXPECT_TRUE(folder.LogHas(c.logLine)) << c.bytes;
    }
  }
}

}  // namespace
