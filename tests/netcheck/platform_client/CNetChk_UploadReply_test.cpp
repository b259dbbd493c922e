#include "netcheck/platform_client/CNetChk_UploadReply.h"

#include <gtest/gtest.h>

#include "netcheck/platform_client/CNetChk_UploadMgr.h"

namespace {

struct ReplyCase {
  std::string strReply;
  bool bFound;
  int nValue;
};

TEST(UploadReplyTest, ReadsTheFirstBracedValue) {
  const ReplyCase cases[] = {
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n<html>{ret=12345}</html>", true, 12345},
      {"{ret=-3}", true, -3},
      {"{ret=-2}", true, -2},
      {"{ret=-1}", true, -1},
      {"{ret=abc}", true, 0},
      {"{abc}", true, 0},
      {"{=7}", true, 7},
      {"{x= \t+42abc}", true, 42},
      {"{ret=1}{ret=2}", true, 1},
      {"{a{ret=5}", true, 5},
      {"{ret=99999999999}", true, 2147483647},
      {"{ret=-99999999999}", true, -2147483647 - 1},
      {"} then {ret=1}", false, 0},
      {"{ret=1", false, 0},
      {"ret=1}", false, 0},
      {"", false, 0},
  };
  for (const ReplyCase& c : cases) {
    int nValue = 0;
    EXPECT_EQ(c.bFound, CNetChk_UploadReply::FindRetValue(c.strReply, nValue)) << c.strReply;
    if (c.bFound) {
      EXPECT_EQ(c.nValue, nValue) << c.strReply;
    }
  }
}

TEST(UploadReplyTest, MessageFormatTakesOnlyItsOneArgument) {
  using M = CNetChk_UploadMgr;
  EXPECT_EQ("报告编号 12345", M::FormatText("报告编号 %d", 12345));
  EXPECT_EQ("[  42]", M::FormatText("[%4d]", 42));
  EXPECT_EQ("100% 7", M::FormatText("100%% %d", 7));
  EXPECT_EQ("no number", M::FormatText("no number", 7));
  // Conversions that do not fit, or a second one, stay as written.
  EXPECT_EQ("%s 7 %d", M::FormatText("%s %d %d", 7));
  EXPECT_EQ("5 %n", M::FormatText("%ld %n", 5));
  EXPECT_EQ("file a.txt %d", M::FormatText("file %s %d", "a.txt"));
  EXPECT_EQ("trailing %", M::FormatText("trailing %", 1));
  // The result is cut at 2048 bytes (2047 and the terminating zero).
  EXPECT_EQ(2047u, M::FormatText(std::string(3000, 'x') + "%d", 1).size());
  EXPECT_EQ(2047u, M::FormatText("%s", std::string(5000, 'y').c_str()).size());
}

}  // namespace
