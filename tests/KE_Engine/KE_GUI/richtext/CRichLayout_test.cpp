#include "KE_GUI/richtext/CRichLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "KE_GUI/richtext/COrbRichText.h"
#include "RichTextFixture.h"

using namespace OrbGui;
using richtest::AllAtoms;
using richtest::FakeMetrics;
using richtest::RecordingCanvas;

namespace {

struct WidthCase {
  const char* markup;
  int glyphWidth;  // the fake face's width, negative for none
  int expectedWidth;
};

class LayoutWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(LayoutWidth, OfOneLine) {
  FakeMetrics metrics;
  metrics.nGlyphWidth = GetParam().glyphWidth;
  COrbRichText text;
  text.SetMetrics(&metrics);
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText(GetParam().markup);
  ASSERT_EQ(text.GetLines().size(), 1u);
  EXPECT_EQ(text.GetLines()[0].nWidth, GetParam().expectedWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, LayoutWidth,
    ::testing::Values(WidthCase{"abc", -1, 18},           // half the font size each
                      WidthCase{"汉字", -1, 24},          // full font size each
                      WidthCase{"a汉", -1, 18},
                      WidthCase{"abc", 7, 21},            // the face's glyph widths
                      WidthCase{"a b", 7, 7 + 6 + 7},     // a space stays half size
                      WidthCase{"汉　字", 9, 9 + 12 + 9},  // a full-width space full size
                      WidthCase{"#L04x", -1, 24 + 6}));   // indent of four columns

TEST(Layout, WrapsCharacterByCharacter) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(30);  // five single-byte characters
  text.SetText("abcdefghijk");
  const auto& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].atoms[0]->GetText(), "abcde");
  EXPECT_EQ(lines[1].atoms[0]->GetText(), "fghij");
  EXPECT_EQ(lines[2].atoms[0]->GetText(), "k");
  EXPECT_EQ(lines[1].nY, text.GetLayout().GetRowHeight());
  EXPECT_EQ(text.GetTextHeight(), 3 * text.GetLayout().GetRowHeight());
}

TEST(Layout, DoubleByteCharacterNeverSplitAcrossLines) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(30);
  text.SetText("ab汉字");  // 12 + 12 fits, the second 汉 would pass 30
  const auto& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].atoms[0]->GetText(), "ab汉");
  EXPECT_EQ(lines[1].atoms[0]->GetText(), "字");
}

TEST(Layout, CharacterWiderThanLineTakesALineOfItsOwn) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(4);
  text.SetText("ab");
  ASSERT_EQ(text.GetLines().size(), 2u);
}

TEST(Layout, LineBreaksAndIndent) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText("a#rb#r#rc#L02d#re");
  const auto& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(lines[2].atoms.empty());  // an empty line still has a row's height
  EXPECT_EQ(lines[2].nHeight, text.GetLayout().GetRowHeight());
  EXPECT_EQ(lines[4].atoms[0]->m_nX, 12);  // #L02 started a new line at column 2
  EXPECT_EQ(lines[5].atoms[0]->m_nX, 12);  // and later lines keep it
}

TEST(Layout, TallestAtomSetsLineHeightAndAtomsShareTheBottom) {
  FakeMetrics metrics;
  metrics.icons[5] = {20, 40};
  COrbRichText text;
  text.SetMetrics(&metrics);
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText("ab#005c#rd");
  const auto& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].nHeight, 40);
  const auto atoms = AllAtoms(text);
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(atoms[1]->m_nX, 12);
  EXPECT_EQ(atoms[1]->m_nY, 0);
  EXPECT_EQ(atoms[0]->m_nY, 40 - text.GetLayout().GetRowHeight());
  EXPECT_EQ(atoms[2]->m_nX, 32);
  EXPECT_EQ(atoms[3]->m_nY, 40);
}

TEST(Layout, IconWithoutPictureTakesNoSpace) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText("a#999b");
  const auto atoms = AllAtoms(text);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[1]->m_nWidth, 0);
  EXPECT_EQ(atoms[2]->m_nX, 6);
}

TEST(Layout, PopUpAtomsDropsWholeLinesFromTheTop) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetAtomLimit(3);
  text.SetText("a#rb#rc#R!#rd");
  // Lines: a | b | c ! | d: four lines, five atoms; the limit of three keeps
  // the last two lines.
  const auto& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(text.GetAtomCount(), 3u);
  EXPECT_EQ(lines[0].atoms[0]->GetText(), "c");
  EXPECT_EQ(lines[0].nY, 0);
  EXPECT_EQ(lines[0].atoms[0]->m_nY, 0);
  EXPECT_EQ(lines[1].atoms[0]->GetText(), "d");
}

TEST(Layout, DrawsVisibleLinesWithStyles) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText("#ba#n#X001b#X#rline2");
  RecordingCanvas canvas;
  const int row = text.GetLayout().GetRowHeight();
  text.Draw(canvas, 100, 50, 0, row);  // only the first line
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0].what, "text");  // bold: drawn twice, one pixel apart
  EXPECT_EQ(canvas.calls[1].x, canvas.calls[0].x + 1);
  EXPECT_EQ(canvas.calls[2].text, "b");     // a link is underlined
  EXPECT_EQ(canvas.calls[2].x, 106);
  EXPECT_EQ(canvas.calls[3].what, "fill");
  EXPECT_EQ(canvas.calls[3].y, 50 + row - 1);
}

TEST(Layout, SelectionByPoints) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  text.SetText("abcdef#rghij");
  const int row = text.GetLayout().GetRowHeight();
  text.StartSelection(24, 2);           // before "e"
  text.ExtendSelection(12, row + 2);    // after "gh"
  EXPECT_TRUE(text.HasSelection());
  EXPECT_EQ(text.GetSelectedText(), "ef\r\ngh");
  text.StartSelection(3, 2);
  EXPECT_FALSE(text.HasSelection());
}

}  // namespace
