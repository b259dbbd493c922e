/*
 * Runs CRichLinkMatcher over a table of link forms. Each case builds a matcher on its text and
 * calls Match with a form and a start offset. On success it compares the head, the one or two
 * spans and the end offset. The end lies just past the closing code, so "001tip#Irest" ends at 3 +
 * 3 + 2 = 8. The reference case starts at its own "#Z"; the others start at the head itself.
 */
#include "KE_GUI/richtext/CRichLinkMatcher.h"

#include <gtest/gtest.h>

#include <string>

using namespace OrbGui;

namespace {

// One table row. The fields after matches are compared only when matches is true, so failing rows
// leave them empty and 0.
struct LinkCase {
  const char* name;
  std::string text;
  ERichLinkForm form;
  // Offset in text where Match starts. A row with 6 on a 5-byte text expects no match.
  size_t from;
  bool matches;
  std::string head;
  std::string body;
  std::string body2;
  size_t end;
};

class LinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTable, MatchesAsTheLazyPatternDoes) {
  const LinkCase& c = GetParam();
  CRichLinkMatcher matcher(c.text);
  SRichLinkMatch match;
  // On a failed match the row returns at once, so the fields of an unfilled match are never
  // compared.
  ASSERT_EQ(c.matches, matcher.Match(c.form, c.from, match));
  if (!c.matches) return;
  EXPECT_EQ(c.head, match.strHead);
  EXPECT_EQ(c.body, match.strText);
  EXPECT_EQ(c.body2, match.strText2);
  EXPECT_EQ(c.end, match.uEnd);
}

// The length argument keeps the embedded zero byte, where a plain literal would stop. The row
// expects the span "a\0b" and end 8.
const std::string kWithZero("001a\0b#Ixy", 10);

INSTANTIATE_TEST_SUITE_P(
    Forms, LinkTable,
    ::testing::Values(
        LinkCase{"icon", "001tip#Irest", RLF_ClickedIcon, 0, true, "001", "tip", "", 8},
        LinkCase{"icon_first_terminator_ends", "001a#Ib#I", RLF_ClickedIcon, 0, true, "001", "a", "", 6},
        LinkCase{"icon_empty_span", "001#I", RLF_ClickedIcon, 0, true, "001", "", "", 5},
        LinkCase{"icon_span_over_line_break", "001a\r\nb#I", RLF_ClickedIcon, 0, true, "001", "a\r\nb", "", 9},
        LinkCase{"icon_span_over_zero_byte", kWithZero, RLF_ClickedIcon, 0, true, "001", std::string("a\0b", 3), "", 8},
        LinkCase{"icon_two_digits", "01tip#I", RLF_ClickedIcon, 0, false, "", "", "", 0},
        LinkCase{"icon_without_terminator", "001tip#X", RLF_ClickedIcon, 0, false, "", "", "", 0},
        LinkCase{"icon_terminator_inside_digits", "0#I1", RLF_ClickedIcon, 0, false, "", "", "", 0},
        LinkCase{"button_from_offset", "ab123go#Xz", RLF_Button, 2, true, "123", "go", "", 9},
        LinkCase{"zlink", "007name#Z", RLF_ZLink, 0, true, "007", "name", "", 9},
        LinkCase{"region", "003one@@@two#c(-1)#Orest", RLF_Region, 0, true, "003", "one", "two", 20},
        LinkCase{"region_first_at_signs", "003a@@@b@@@c#c(-1)#O", RLF_Region, 0, true, "003", "a", "b@@@c", 20},
        LinkCase{"region_end_before_at_signs", "003a#c(-1)#O@@@b", RLF_Region, 0, false, "", "", "", 0},
        LinkCase{"region_without_end", "003one@@@two", RLF_Region, 0, false, "", "", "", 0},
        LinkCase{"position", "id5x10y20go#c(-1)#p", RLF_Position, 0, true, "id5x10y20", "go", "", 19},
        LinkCase{"position_digits_taken_whole", "id5x10y2077#c(-1)#p", RLF_Position, 0, true, "id5x10y2077", "", "", 19},
        LinkCase{"position_missing_y", "id5x10go#c(-1)#p", RLF_Position, 0, false, "", "", "", 0},
        LinkCase{"position_without_digits", "idx1y2#c(-1)#p", RLF_Position, 0, false, "", "", "", 0},
        LinkCase{"reference", "#Z005(42)#Zmore", RLF_ZReference, 0, true, "005", "42", "", 11},
        LinkCase{"reference_without_number", "#Z005()#Z", RLF_ZReference, 0, false, "", "", "", 0},
        LinkCase{"reference_without_close", "#Z005(42#Z", RLF_ZReference, 0, false, "", "", "", 0},
        LinkCase{"reference_cut_short", "#Z005(4", RLF_ZReference, 0, false, "", "", "", 0},
        LinkCase{"offset_past_end", "001#I", RLF_ClickedIcon, 6, false, "", "", "", 0},
        LinkCase{"form_out_of_range", "001#I", RLF_Count, 0, false, "", "", "", 0}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A pattern library walking the span with recursion overflowed the stack on
// spans of this length; the hand matcher walks it once.
TEST(RichLinkMatcherLongSpan, TenThousandCharactersWithLineBreaks) {
  std::string span;
  // Every hundredth character is a newline, 100 in all. The letters never include "@" or "#", so
  // neither span can close early.
  for (int i = 0; i < 10000; ++i) span += (i % 100 == 99) ? '\n' : static_cast<char>('a' + i % 26);
  const std::string text = "001" + span + "@@@" + span + "#c(-1)#O";
  CRichLinkMatcher matcher(text);
  SRichLinkMatch match;
  ASSERT_TRUE(matcher.Match(RLF_Region, 0, match));
  EXPECT_EQ(span, match.strText);
  EXPECT_EQ(span, match.strText2);
  // The two spans, the "@@@" and the closing "#c(-1)#O" make up the whole text, so the end is its
  // full size.
  EXPECT_EQ(text.size(), match.uEnd);
  ASSERT_TRUE(CRichLinkMatcher("001" + span + "#I").Match(RLF_ClickedIcon, 0, match));
  EXPECT_EQ(span, match.strText);
}

}  // namespace
