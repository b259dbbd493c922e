/*
 * Tests how an upload form is built. Each GBK value is converted to UTF-8 and then form-encoded,
 * and the check content lines are joined with "@@@" marks. The fields go into the body in a fixed
 * order. The POST request around the body is written by hand with bare line feeds.
 */
#include "netcheck/platform_client/CNetChk_UploadForm.h"

#include <gtest/gtest.h>

namespace {

// strGbk is the input text, given in GBK bytes.
struct EncodeCase {
  std::string strGbk;
  std::string strExpected;
};

// Only ASCII letters and digits pass through unchanged. Space, \t, \n, \v, \f and \r each become
// "+". Every other byte, including "-._~" and a zero byte, becomes %XX in upper-case hex.
TEST(UploadFormTest, EncodesValuesAsUtf8FormText) {
  const EncodeCase cases[] = {
      {"a b-c", "a+b%2Dc"},
      {"网", "%E7%BD%91"},  // GBK CD F8 -> UTF-8 E7 BD 91
      {"AZaz09", "AZaz09"},
      {"-._~*@", "%2D%2E%5F%7E%2A%40"},
      {"\t\n\v\f\r ", "++++++"},
      {"%&=+", "%25%26%3D%2B"},
      {std::string("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(c.strExpected,
              CNetChk_UploadForm::URLEncode(CNetChk_UploadForm::AnsiToUtf8(c.strGbk)))
        << c.strGbk;
  }
}

TEST(UploadFormTest, AnsiToUtf8ConvertsGbk) {
  EXPECT_EQ(u8"网络检测", CNetChk_UploadForm::AnsiToUtf8("网络检测"));
  EXPECT_EQ("plain", CNetChk_UploadForm::AnsiToUtf8("plain"));
}

// Each "\n" becomes "@@@", and any non-empty text also gets one final "@@@", so "a\nb" gives
// "a@@@b@@@". The "\r" bytes stay, and empty input stays empty.
TEST(UploadFormTest, JoinsCheckContentLinesWithMarks) {
  const EncodeCase cases[] = {
      {"line1\r\nline2\r\n", "line1\r@@@line2\r@@@"},
      {"a\nb", "a@@@b@@@"},
      {"a\n\nb\n", "a@@@@@@b@@@"},
      {"\n", "@@@"},
      {"only", "only@@@"},
      {"", ""},
  };
  for (const EncodeCase& c : cases)
    EXPECT_EQ(c.strExpected, CNetChk_UploadForm::JoinCheckContent(c.strGbk)) << c.strGbk;
}

// In the body the "\r" of the check content turns into "+" under the whitespace rule, which gives
// "line1+%40%40%40". An empty check content still leaves the last field as "&CheckContent=".
TEST(UploadFormTest, BodyHoldsTheFieldsInOrder) {
  NetChkUploadFields fields;
  fields.strUserName = "koru_player";
  fields.strQuestionType = "网络检测";
  fields.strServerName = "一区";
  fields.strNetType = "其他";
  fields.strDescription = "a b-c";
  fields.strCheckContent = "line1\r\nline2\r\n";
  EXPECT_EQ(
      "UserName=koru%5Fplayer"
      "&QuestionType=%E7%BD%91%E7%BB%9C%E6%A3%80%E6%B5%8B"
      "&ServerName=%E4%B8%80%E5%8C%BA"
      "&NetType=%E5%85%B6%E4%BB%96"
      "&Description=a+b%2Dc"
      "&CheckContent=line1+%40%40%40line2+%40%40%40",
      CNetChk_UploadForm::BuildBody(fields));

  fields.strCheckContent.clear();
  const std::string strBody = CNetChk_UploadForm::BuildBody(fields);
  EXPECT_EQ("&CheckContent=", strBody.substr(strBody.size() - 14));
}

// Content-Length counts the body's bytes, which is 24 here. The request line has two spaces before
// "HTTP/1.1".
TEST(UploadFormTest, RequestIsWrittenByHandWithBareLineFeeds) {
  const std::string strBody = "UserName=a&CheckContent=";
  EXPECT_EQ(
      "POST /netcheck/report.asp  HTTP/1.1\n"
      "HOST: 127.0.0.1\n"
      "Pragma: no-cache\n"
      "Content-Type: application/x-www-form-urlencoded\n"
      "Content-Length: 24\n"
      "Connection: Close\n"
      "\n"
      "UserName=a&CheckContent=",
      CNetChk_UploadForm::BuildRequest("/netcheck/report.asp", "127.0.0.1", strBody));
}

}  // namespace
