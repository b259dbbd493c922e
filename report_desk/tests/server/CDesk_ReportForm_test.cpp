/*
 * Checks the steps that turn the tool's form body into a report. CDesk_FormDecoder splits and
 * unescapes the urlencoded pairs. CDesk_ReportForm checks the six named fields and fills a
 * DeskReport. CDesk_ReportSummary reads the quality, delay and loss grades and figures from the
 * report's head lines. Fields builds a valid pair list, and each test breaks one part of it at a
 * time.
 */
#include "CDesk_ReportForm.h"

#include <gtest/gtest.h>

#include "CDesk_FormDecoder.h"
#include "CDesk_ReportSummary.h"

namespace {

// The pairs keep the tool's field order with CheckContent last, so pop_back on this list removes
// exactly the CheckContent field.
CDesk_FormDecoder::Pairs Fields(const std::string& strContent, const std::string& strDescription = "d") {
  return {{"UserName", "koru_player"}, {"QuestionType", "网络检测"}, {"ServerName", "一区"},
          {"NetType", "电信"},         {"Description", strDescription}, {"CheckContent", strContent}};
}

TEST(FormDecoder, DecodesWhatTheToolEncodes) {
  CDesk_FormDecoder::Pairs pairs;
  // The empty segment between "&&" yields no pair, so five separators give four pairs. "+" becomes
  // a space and %2D becomes "-". An empty value and a name with no "=" each still make a pair.
  ASSERT_TRUE(CDesk_FormDecoder::Decode("Description=a+b%2Dc&X=%E7%BD%91&&Empty=&NoValue", pairs));
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].second, "a b-c");
  EXPECT_EQ(pairs[1].second, "网");
  EXPECT_EQ(pairs[2].second, "");
  EXPECT_EQ(pairs[3].first, "NoValue");
}

TEST(FormDecoder, RefusesBrokenEscapesAndTooManyPairs) {
  CDesk_FormDecoder::Pairs pairs;
  // Each body fails in a different place: a lone "%", a "%" with one digit, a non-hex digit, and a
  // broken escape inside a name rather than a value.
  for (const char* body : {"a=%", "a=%4", "a=%G1", "a%=1"}) {
    EXPECT_FALSE(CDesk_FormDecoder::Decode(body, pairs)) << body;
  }
  std::string many;
  // Every one of the forty pairs is valid on its own; the body is refused only because the number
  // of pairs is over the decoder's bound.
  for (int i = 0; i < 40; ++i) many += "a=1&";
  EXPECT_FALSE(CDesk_FormDecoder::Decode(many, pairs));
}

TEST(ReportForm, ReadsFiguresFromTheReportHead) {
  DeskReport report;
  // The grade words map as 一般 to DG_FAIR, 高 to DG_POOR and 低 to DG_GOOD. The millisecond figure is
  // the number written before 毫秒.
  ASSERT_EQ(CDesk_ReportForm::Read(Fields("网络质量: 一般 @@@网络延迟: 高 300毫秒 @@@丢包率: 低 0% @@@@@@PING x@@@"), report),
            CDesk_ReportForm::FR_OK);
  EXPECT_EQ(report.nQualityGrade, DG_FAIR);
  EXPECT_EQ(report.nDelayGrade, DG_POOR);
  EXPECT_EQ(report.nDelayMs, 300);
  EXPECT_EQ(report.nLossGrade, DG_GOOD);
  EXPECT_EQ(report.nLossPct, 0);
  // Each "@@@" ends a line; the blank a carriage return became is cut.
  EXPECT_EQ(report.strReportText, "网络质量: 一般\n网络延迟: 高 300毫秒\n丢包率: 低 0%\n\nPING x\n");
}

TEST(ReportForm, DelayWithoutAverageAndUnreadableHead) {
  DeskReport report;
  // "大于500毫秒" has no plain average, so nDelayMs stays -1 while the grade 高 is still read. A head
  // that does not match leaves every grade at DG_NONE, and an unknown grade word like 很好 does too.
  CDesk_ReportSummary::Read("网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n", report);
  EXPECT_EQ(report.nDelayMs, -1);
  EXPECT_EQ(report.nDelayGrade, DG_POOR);
  EXPECT_EQ(report.nLossPct, 100);
  DeskReport plain;
  CDesk_ReportSummary::Read("something else\n网络延迟: 很好\n", plain);
  EXPECT_EQ(plain.nQualityGrade, DG_NONE);
  EXPECT_EQ(plain.nDelayGrade, DG_NONE);
  EXPECT_EQ(plain.nDelayMs, -1);
}

TEST(ReportForm, RefusesMissingRepeatedLongAndNonUtf8Fields) {
  DeskReport report;
  CDesk_FormDecoder::Pairs missing = Fields("x");
  missing.pop_back();
  EXPECT_EQ(CDesk_ReportForm::Read(missing, report), CDesk_ReportForm::FR_MISSING_FIELD);
  CDesk_FormDecoder::Pairs repeated = Fields("x");
  repeated.push_back({"UserName", "other"});
  EXPECT_EQ(CDesk_ReportForm::Read(repeated, report), CDesk_ReportForm::FR_REPEATED_FIELD);
  EXPECT_EQ(CDesk_ReportForm::Read(Fields("x", std::string(CDesk_ReportForm::kMaxDescription + 1, 'a')), report),
            CDesk_ReportForm::FR_TOO_LONG);
  EXPECT_EQ(CDesk_ReportForm::Read(Fields(std::string(CDesk_ReportForm::kMaxReport + 1, 'a')), report),
            CDesk_ReportForm::FR_TOO_LONG);
  // A byte sequence that is not UTF-8 and an embedded NUL byte both give FR_NOT_UTF8, so a
  // description can carry neither.
  EXPECT_EQ(CDesk_ReportForm::Read(Fields("x", "\xCD\xF8"), report), CDesk_ReportForm::FR_NOT_UTF8);
  EXPECT_EQ(CDesk_ReportForm::Read(Fields("x", std::string("a\0b", 3)), report), CDesk_ReportForm::FR_NOT_UTF8);
  // The longest description the tool's field takes (200 GBK bytes = 100 characters) fits.
  std::string longest;
  for (int i = 0; i < 100; ++i) longest += "网";
  EXPECT_EQ(CDesk_ReportForm::Read(Fields("x", longest), report), CDesk_ReportForm::FR_OK);
}

TEST(ReportForm, Utf8Check) {
  EXPECT_TRUE(CDesk_ReportForm::IsUtf8("abc 网络 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE7\xBD", "\x80"}) {
    EXPECT_FALSE(CDesk_ReportForm::IsUtf8(bad)) << bad;
  }
}

}  // namespace
