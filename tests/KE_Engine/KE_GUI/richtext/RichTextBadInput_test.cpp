// Hostile markup: every case must end with a sound result, in time and memory
// that grow about linearly with the text (a quadratic parse of these sizes
// would not finish).
#include <gtest/gtest.h>

#include <string>

#include "KE_GUI/richtext/COrbRichText.h"
#include "RichTextFixture.h"

using namespace OrbGui;

namespace {

// Appends whole copies of piece until the size reaches bytes, so the result may pass it by up to
// piece.size() - 1. Reserving bytes + piece.size() covers that without another allocation.
std::string Repeat(const std::string& piece, size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

struct BadCase {
  const char* name;
  std::string markup;
};

class BadMarkup : public ::testing::TestWithParam<BadCase> {};

// The bounds scale with the layout's atom limit, not with the markup size, so even a megabyte of
// markup must stay within them.
TEST_P(BadMarkup, ParsesWithinTheAtomLimit) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(600);
  text.SetText(GetParam().markup);
  EXPECT_LE(text.GetAtomCount(), text.GetLayout().GetAtomLimit() * 2 + 100)
      << "atoms are dropped from the top as lines fill";
  EXPECT_LE(text.GetLines().size(), text.GetLayout().GetAtomLimit() * 2 + 1);
  EXPECT_GE(text.GetTextHeight(), 0);
}

const size_t kMegabyte = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Hostile, BadMarkup,
    ::testing::Values(
        BadCase{"megabyte_of_mixed_markup",
                Repeat("#R红#G(1)x#c(123)#X001ok#X#r#S+#b##", kMegabyte)},
        BadCase{"megabyte_of_line_breaks", Repeat("#r", kMegabyte)},
        BadCase{"forty_digit_colours", Repeat("#c(" + std::string(40, '7') + ")a", kMegabyte)},
        BadCase{"restores_without_saves", Repeat("#S-a", 100000)},
        BadCase{"ten_thousand_saves", Repeat("#S+", 30000) + "x"},
        BadCase{"unterminated_link_then_100k", "#X001" + std::string(100 * 1024, 'a')},
        BadCase{"many_unterminated_regions", Repeat("#O001a@@@b", kMegabyte)},
        BadCase{"many_unterminated_positions", Repeat("#pid1x2y3t#c(-1)", kMegabyte)},
        BadCase{"many_unterminated_links", Repeat("#I001#X002#Z003", kMegabyte)},
        BadCase{"long_digit_runs", "#pid" + std::string(kMegabyte, '1') + "#c(-1)#p"},
        BadCase{"long_reference_number", "#Z001(" + std::string(kMegabyte, '2') + "#Z"},
        BadCase{"lead_bytes_everywhere", Repeat("\x81#\xFE", kMegabyte)},
        BadCase{"region_never_terminated", "#O001" + Repeat("@@@x", kMegabyte)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(BadMarkupResult, UnterminatedLinkShowsAsText) {
  COrbRichText text;
  text.SetFontSize(12);
  // A width of 2^30 keeps the 100 KB run from wrapping, so it stays one atom. The "#X" code is
  // consumed, but the unterminated link leaves "001" and the run as plain text with no link.
  text.SetWidth(1 << 30);
  const std::string rest(100 * 1024, 'a');
  text.SetText("#X001" + rest);
  const auto atoms = richtest::AllAtoms(text);
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_EQ(atoms[0]->GetText(), "001" + rest);
  EXPECT_EQ(atoms[0]->GetLink(), nullptr);
}

// There are 10000 saves around the red "a", then 10001 restores. The extra restore finds nothing
// saved and leaves "b" in the default colour.
TEST(BadMarkupResult, NestedSavesRestoreInOrder) {
  COrbRichText text;
  text.SetFontSize(12);
  text.SetWidth(1000);
  std::string markup;
  for (int i = 0; i < 10000; ++i) markup += "#S+";
  markup += "#Ra";
  for (int i = 0; i < 10000; ++i) markup += "#S-";
  markup += "#S-b";
  text.SetText(markup);
  const auto atoms = richtest::AllAtoms(text);
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[1]->GetStyle().uColour, text.GetDefaultColour());
}

}  // namespace
