/*
 * Checks CDesk_RequestHead, which parses a raw request line and its headers and finds where the
 * body starts. A table of heads runs through one parameterised test, and each instance is named
 * after its szName. The other tests cover body offsets, header lookup that ignores case, and the
 * strict Content-Length rules.
 */
#include "CDesk_RequestHead.h"

#include <gtest/gtest.h>

namespace {

struct HeadCase {
  const char* szName;
  const char* szHead;
  bool bParses;
  const char* szMethod;
  const char* szPath;
};

const HeadCase kHeads[] = {
    // What the tool writes: bare LF, two blanks before the protocol, HOST in capitals.
    {"tool", "POST /netcheck/report.asp  HTTP/1.1\nHOST: 127.0.0.1\nContent-Length: 3", true, "POST", "/netcheck/report.asp"},
    {"crlf", "GET /ip2city.asp?x=1 HTTP/1.1\r\nHost: a\r\n", true, "GET", "/ip2city.asp"},
    {"http10", "GET / HTTP/1.0", true, "GET", "/"},
    {"no_version", "GET /", false, "", ""},
    {"other_protocol", "GET / SPDY/3", false, "", ""},
    {"lower_method", "get / HTTP/1.1", false, "", ""},
    {"extra_word", "GET / HTTP/1.1 more", false, "", ""},
    {"header_without_colon", "GET / HTTP/1.1\nHost a", false, "", ""},
    {"empty_header_name", "GET / HTTP/1.1\n: a", false, "", ""},
};

class HeadTable : public ::testing::TestWithParam<HeadCase> {};

// Parse returns false for each malformed case in the table, so Method and Path are only checked on
// heads that parse.
TEST_P(HeadTable, ReadsRequestLine) {
  const HeadCase& c = GetParam();
  CDesk_RequestHead head;
  ASSERT_EQ(head.Parse(c.szHead), c.bParses);
  if (!c.bParses) return;
  EXPECT_EQ(head.Method(), c.szMethod);
  // Path drops the query string, so "/ip2city.asp?x=1" reads as "/ip2city.asp".
  EXPECT_EQ(head.Path(), c.szPath);
}

INSTANTIATE_TEST_SUITE_P(Heads, HeadTable, ::testing::ValuesIn(kHeads),
                         [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.szName); });

TEST(RequestHead, FindsBodyAfterLfOrCrLfEmptyLine) {
  // The offset points past the blank line. In the LF head, "POST / HTTP/1.1\n" is 16 bytes, "A:
  // b\n" is 5 and "\n" is 1, which makes 22. The CRLF head is 16 + 6 + 2 = 24. Without an empty
  // line the result is npos.
  EXPECT_EQ(CDesk_RequestHead::FindBodyStart("POST / HTTP/1.1\nA: b\n\nbody"), 22u);
  EXPECT_EQ(CDesk_RequestHead::FindBodyStart("GET / HTTP/1.1\r\nA: b\r\n\r\nbody"), 24u);
  EXPECT_EQ(CDesk_RequestHead::FindBodyStart("GET / HTTP/1.1\nA: b\n"), std::string::npos);
}

TEST(RequestHead, HeaderNamesIgnoreCaseAndLengthMustBePlainDigits) {
  CDesk_RequestHead head;
  ASSERT_TRUE(head.Parse("POST /p  HTTP/1.1\nHOST: x\ncontent-length: 42"));
  ASSERT_NE(head.Header("Host"), nullptr);
  EXPECT_EQ(*head.Header("Host"), "x");
  size_t uLength = 0;
  EXPECT_TRUE(head.ContentLength(uLength));
  EXPECT_EQ(uLength, 42u);

  // A sign, an inner space, a hex prefix, a number too large and an empty value are all refused.
  // Parse still succeeds on each of these heads; only ContentLength fails.
  const char* const bad[] = {"-1", "4 2", "0x10", "99999999999999", ""};
  for (const char* value : bad) {
    ASSERT_TRUE(head.Parse(std::string("POST /p HTTP/1.1\nContent-Length: ") + value)) << value;
    EXPECT_FALSE(head.ContentLength(uLength)) << value;
  }
  // Two Content-Length headers are refused even though each value on its own is valid.
  ASSERT_TRUE(head.Parse("POST /p HTTP/1.1\nContent-Length: 5\nContent-Length: 6"));
  EXPECT_FALSE(head.ContentLength(uLength));
}

}  // namespace
