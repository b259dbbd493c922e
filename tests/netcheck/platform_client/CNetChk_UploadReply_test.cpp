/*
 * Checks FindRetValue against a table of raw replies. A reply counts as found only when its first
 * '}' has a '{' before it. The value is read after the '=' in the first braced span. It tolerates
 * leading blanks and a sign, ignores trailing junk, and clamps to the int limits.
 */
#include "netcheck/platform_client/CNetChk_UploadReply.h"

#include <gtest/gtest.h>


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
  // The value is compared only for found replies, so a miss never needs a particular output.
  for (const ReplyCase& c : cases) {
    int nValue = 0;
    EXPECT_EQ(c.bFound, CNetChk_UploadReply::FindRetValue(c.strReply, nValue)) << c.strReply;
    if (c.bFound) {
      EXPECT_EQ(c.nValue, nValue) << c.strReply;
    }
  }
}

}  // namespace
