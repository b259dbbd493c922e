/*
 * Checks how COrbRichText turns markup into atoms, link records and hit results. A parameterised
 * table feeds markup through Parse and compares each atom from richtest::AllAtoms, in order, on
 * kind, colour, id and text. Separate tests check the style values that the markup sets, the data
 * kept in each link record, and which atom a point hits. Every text is built the same way by
 * Parse, so colours and widths in the expectations rest on its settings.
 */
#include "KE_GUI/richtext/COrbRichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KE_GUI/richtext/CIcon.h"
#include "RichTextFixture.h"

using namespace OrbGui;
using richtest::AllAtoms;

namespace {

// A distinctive default colour, so an atom that no colour command touched can be told apart from
// one that #c(-1) or #c() restored.
constexpr uint32_t kDefault = 0xFFABCDEFu;

struct ExpectedAtom {
  ERichAtomKind kind;
  uint32_t colour;
  uint32_t id;  // link id, or the icon number of an icon
  std::string text;
};

struct MarkupCase {
  const char* name;
  std::string markup;
  std::vector<ExpectedAtom> atoms;
};

// At font size 12 a single-byte character is 6 pixels wide, so a width of 1000 keeps these short
// markups on one line, which the hit-test coordinates rely on.
COrbRichText Parse(const std::string& markup, int width = 1000) {
  COrbRichText text;
  text.SetDefaultColour(kDefault);
  text.SetFontSize(12);
  text.SetWidth(width);
  text.SetText(markup);
  return text;
}

// A link id comes first, so a clicked icon reports its link id. A bare icon reports its icon
// number, and anything else reports 0.
uint32_t IdOf(const CAtom* atom) {
  if (atom->GetLink()) return atom->GetLink()->hit.uId;
  if (atom->GetKind() == RAK_Icon) return static_cast<uint32_t>(static_cast<const CIcon*>(atom)->GetIcon());
  return 0;
}

class MarkupTable : public ::testing::TestWithParam<MarkupCase> {};

// The count is asserted, not just expected, so the loop below never indexes past either vector.
TEST_P(MarkupTable, GivesAtoms) {
  const MarkupCase& c = GetParam();
  COrbRichText text = Parse(c.markup);
  const auto atoms = AllAtoms(text);
  ASSERT_EQ(atoms.size(), c.atoms.size()) << c.markup;
  for (size_t i = 0; i < atoms.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(atoms[i]->GetKind(), c.atoms[i].kind);
    EXPECT_EQ(atoms[i]->GetStyle().uColour, c.atoms[i].colour) << std::hex << atoms[i]->GetStyle().uColour;
    EXPECT_EQ(IdOf(atoms[i]), c.atoms[i].id);
    EXPECT_EQ(atoms[i]->GetText(), c.atoms[i].text);
  }
}

// Forty nines overflow 32 bits; the colour_40_digits case expects the result held at 0x7FFFFFFF.
const std::string k40Digits(40, '9');

// Each case's name becomes its test name, so names must be unique and valid identifiers. Colour
// numbers are signed 32-bit: -16711936 is 0xFF00FF00, and -1 stands for the default.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupTable,
    ::testing::Values(
        MarkupCase{"literal_hash", "##", {{RAK_Text, kDefault, 0, "#"}}},
        MarkupCase{"red_then_normal", "#R red #n normal",
                   {{RAK_Text, 0xFFFF0000u, 0, " red "}, {RAK_Text, kDefault, 0, " normal"}}},
        MarkupCase{"green_one", "#G(1)x", {{RAK_Text, 0xFF6CEE30u, 0, "x"}}},
        MarkupCase{"green", "#Gx", {{RAK_Text, 0xFF238E23u, 0, "x"}}},
        MarkupCase{"violet_one", "#V(1)x", {{RAK_Text, 0xFFFF66CCu, 0, "x"}}},
        MarkupCase{"green_other_paren_is_text", "#G(2)", {{RAK_Text, 0xFF238E23u, 0, "(2)"}}},
        MarkupCase{"fixed_colours", "#Ba#Cb#Dc#Jd#Ke#Mf#Ng#Wh#Yi#mj",
                   {{RAK_Text, 0xFF7B79FEu, 0, "a"}, {RAK_Text, 0xFFFFCC66u, 0, "b"},
                    {RAK_Text, 0xFFFF3333u, 0, "c"}, {RAK_Text, 0xFFFF66FFu, 0, "d"},
                    {RAK_Text, 0xFF000000u, 0, "e"}, {RAK_Text, 0xFFFF7F00u, 0, "f"},
                    {RAK_Text, 0xFFFFFE91u, 0, "g"}, {RAK_Text, 0xFFFFFFFFu, 0, "h"},
                    {RAK_Text, 0xFFFFFF00u, 0, "i"}, {RAK_Text, 0xFFCC33FFu, 0, "j"}}},
        MarkupCase{"icon", "#123", {{RAK_Icon, kDefault, 123, ""}}},
        MarkupCase{"not_an_icon", "#12a", {{RAK_Text, kDefault, 0, "2a"}}},
        MarkupCase{"clicked_icon", "#I001tip#I", {{RAK_ClickedIcon, kDefault, 1, "tip"}}},
        MarkupCase{"two_buttons_same_id", "#X007OK#X#X007Cancel#X",
                   {{RAK_Button, kDefault, 7, "OK"}, {RAK_Button, kDefault, 7, "Cancel"}}},
        MarkupCase{"unterminated_icon_link", "#I001tip", {{RAK_Text, kDefault, 0, "001tip"}}},
        MarkupCase{"z_link", "#R#Z012abc#Z!",
                   {{RAK_Button, 0xFFFF0000u, 12, "abc"}, {RAK_Text, 0xFFFF0000u, 0, "!"}}},
        MarkupCase{"z_reference", "#Z005(42)#Z", {{RAK_Button, kDefault, 5, "(42)"}}},
        MarkupCase{"region", "#O003one@@@two#c(-1)#O", {{RAK_Button, kDefault, 3, "one"}}},
        MarkupCase{"region_without_end", "#O003one@@@two", {{RAK_Text, kDefault, 0, "003one@@@two"}}},
        MarkupCase{"position", "#pid5x10y20go#c(-1)#p", {{RAK_Button, kDefault, 5, "go"}}},
        MarkupCase{"link_text_is_literal", "#X001a#Rb#X", {{RAK_Button, kDefault, 1, "a#Rb"}}},
        MarkupCase{"first_terminator_ends_link", "#X001a#Xb#X",
                   {{RAK_Button, kDefault, 1, "a"}, {RAK_Text, kDefault, 0, "b"}}},
        MarkupCase{"colour_number", "#c(-16711936)g", {{RAK_Text, 0xFF00FF00u, 0, "g"}}},
        MarkupCase{"colour_default", "#R#c(-1)x", {{RAK_Text, kDefault, 0, "x"}}},
        MarkupCase{"colour_empty", "#R#c()x", {{RAK_Text, kDefault, 0, "x"}}},
        MarkupCase{"colour_parameters", "#c(255,3$4)x", {{RAK_Text, 255u, 0, "x"}}},
        MarkupCase{"colour_40_digits", "#c(" + k40Digits + ")x", {{RAK_Text, 0x7FFFFFFFu, 0, "x"}}},
        MarkupCase{"colour_unclosed", "#c(12x", {{RAK_Text, 12u, 0, "x"}}},
        MarkupCase{"save_restore", "#S+#Ra#S-b",
                   {{RAK_Text, 0xFFFF0000u, 0, "a"}, {RAK_Text, kDefault, 0, "b"}}},
        MarkupCase{"restore_without_save", "#R#S-x", {{RAK_Text, 0xFFFF0000u, 0, "x"}}},
        MarkupCase{"unknown_command", "#Qx#Aa", {{RAK_Text, kDefault, 0, "xa"}}},
        MarkupCase{"unknown_double_byte_command", "#汉x", {{RAK_Text, kDefault, 0, "x"}}},
        MarkupCase{"trailing_hash", "abc#", {{RAK_Text, kDefault, 0, "abc"}}},
        MarkupCase{"cut_double_byte", std::string("ab\xB0", 3), {{RAK_Text, kDefault, 0, "ab"}}},
        MarkupCase{"double_byte_text", "汉字", {{RAK_Text, kDefault, 0, "汉字"}}},
        MarkupCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// The second #u turns underline off again, leaving b bold only. #E3, #e(7) and #U123 set the size
// index, effect value and layout value that c carries.
TEST(RichTextStyle, FlagsAndValues) {
  COrbRichText text = Parse("#b#ua#ub#E3#e(7)#U123c#nd#E(20)e");
  const auto atoms = AllAtoms(text);
  ASSERT_EQ(atoms.size(), 5u);
  EXPECT_EQ(atoms[0]->GetStyle().uFlags, RSF_Bold | RSF_Underline);
  EXPECT_EQ(atoms[1]->GetStyle().uFlags, RSF_Bold);
  EXPECT_EQ(atoms[2]->GetStyle().nSizeIndex, 3);
  EXPECT_EQ(atoms[2]->GetStyle().nEffectValue, 7);
  EXPECT_EQ(atoms[2]->GetStyle().nLayoutValue, 123);
  // #n clears the flags and the #E index, not the other values.
  EXPECT_EQ(atoms[3]->GetStyle().uFlags, 0u);
  EXPECT_EQ(atoms[3]->GetStyle().nSizeIndex, 0);
  EXPECT_EQ(atoms[3]->GetStyle().nLayoutValue, 123);
  EXPECT_EQ(atoms[4]->GetStyle().nSizeValue, 20);
}

// Each link kind keeps different data. A Z link keeps "#Z" plus its text, and a reference keeps
// its whole markup with the bracketed number in uId2. A region keeps the text after @@@, and a
// position keeps its x and y numbers.
TEST(RichTextLinks, RecordsCarryTheirData) {
  COrbRichText text = Parse("#Z012abc#Z#Z005(42)#Z#O003one@@@two#c(-1)#O#pid5x10y20go#c(-1)#p");
  const auto atoms = AllAtoms(text);
  ASSERT_EQ(atoms.size(), 4u);
  const SRichLinkRecord* z = atoms[0]->GetLink();
  EXPECT_EQ(z->hit.eKind, RLK_ZLink);
  EXPECT_EQ(z->strData, "#Zabc");
  const SRichLinkRecord* ref = atoms[1]->GetLink();
  EXPECT_EQ(ref->hit.eKind, RLK_ZReference);
  EXPECT_EQ(ref->hit.uId2, 42u);
  EXPECT_EQ(ref->strData, "#Z005(42)#Z");
  const SRichLinkRecord* region = atoms[2]->GetLink();
  EXPECT_EQ(region->hit.eKind, RLK_Region);
  EXPECT_EQ(region->strData, "two");
  const SRichLinkRecord* pos = atoms[3]->GetLink();
  EXPECT_EQ(pos->hit.eKind, RLK_Position);
  EXPECT_EQ(pos->nPosX, 10);
  EXPECT_EQ(pos->nPosY, 20);
}

TEST(RichTextLinks, ClickOnClickedIconFindsItsRecord) {
  COrbRichText text = Parse("ab#I001tip#I");
  // Without a picture the icon shows its text: three half-size characters
  // after the two of "ab".
  const CAtom* hit = text.HitTest(12 + 2, 3);
  // The point (14, 3) lies inside "tip", which runs from 12 to 30.
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->GetLink(), nullptr);
  EXPECT_EQ(hit->GetLink()->hit.uId, 1u);
  EXPECT_EQ(hit->GetLink()->hit.eKind, RLK_ClickedIcon);
  // The point x = 1 hits the plain "a", an atom with no link. At x = 30 the point is just past the
  // 18-pixel icon text, so nothing is hit at all.
  EXPECT_EQ(text.HitTest(1, 3)->GetLink(), nullptr);
  EXPECT_EQ(text.HitTest(12 + 18, 3), nullptr);
}

}  // namespace
