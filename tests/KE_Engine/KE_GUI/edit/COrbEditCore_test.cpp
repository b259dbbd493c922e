/*
 * Drives the edit core through EditFixture, whose host records raised events, the clipboard,
 * input-method calls, the keys held down and a queue of pending bytes. Type feeds text to the edit
 * character by character. The tests cover the byte-counted maximum length and double-byte pairs,
 * the numeric rules, the clipboard shortcuts, caret keys, focus, fitting and scrolling, and secure
 * input.
 */
#include "KE_GUI/edit/COrbEditCore.h"

#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "platform/window.h"

using namespace OrbGui;
using edittest::EditFixture;

namespace {

// The maximum length is counted in bytes. The sixth character is dropped without raising
// EV_EDIT_CHAR.
TEST(EditChars, MaximumLengthRejectsWithoutEvent) {
  EditFixture f;
  f.edit.SetMaxLength(5);
  f.Type("abcde");
  ASSERT_EQ(f.host.Count(EV_EDIT_CHAR), 5);
  f.Type("f");
  EXPECT_EQ(f.edit.GetRealText(), "abcde");
  EXPECT_EQ(f.host.Count(EV_EDIT_CHAR), 5);
}

TEST(EditChars, DoubleByteCharacterMustFitWhole) {
  EditFixture f;
  f.edit.SetMaxLength(5);
  f.Type("ab汉");
  f.Type("字");  // 4 bytes + 2 would pass 5
  EXPECT_EQ(f.edit.GetRealText(), "ab汉");
  EXPECT_TRUE(f.host.pending.empty()) << "the trail byte is taken even when rejected";
}

TEST(EditChars, LeadByteTakesTrailFromQueue) {
  EditFixture f;
  f.Type("汉");
  EXPECT_EQ(f.edit.GetRealText(), "汉");
  ASSERT_EQ(f.host.events.size(), 1u);
  const std::string han = "汉";
  // The event's wParam packs the lead byte into the high 8 bits and the trail byte into the low 8
  // bits.
  const unsigned code = (static_cast<unsigned char>(han[0]) << 8) | static_cast<unsigned char>(han[1]);
  EXPECT_EQ(f.host.events[0].event, EV_EDIT_CHAR);
  EXPECT_EQ(f.host.events[0].wParam, code);
  // The caret stands in bytes: one double-byte character puts it at 2.
  EXPECT_EQ(f.edit.Text().GetCaret(), 2u);
}

TEST(EditChars, LeadByteWithoutTrailIsDropped) {
  EditFixture f;
  // 0xB0 is taken as a lead byte. With nothing pending to pair it with, it is dropped and no event
  // is raised.
  f.edit.OnChar(0xB0, 1);
  EXPECT_EQ(f.edit.GetRealText(), "");
  EXPECT_EQ(f.host.Count(EV_EDIT_CHAR), 0);
}

TEST(EditChars, LeadByteFollowedByNoTrailByteKeepsTheOtherCharacter) {
  EditFixture f;
  // '1' cannot serve as a trail byte, so the lead byte is dropped and '1' is inserted as its own
  // character.
  f.host.pending.push_back('1');  // below the trail range
  f.edit.OnChar(0xB0, 1);
  EXPECT_EQ(f.edit.GetRealText(), "1");
}

struct NumericCase {
  const char* text;
  long caret;
  char typed;
  bool accepted;
};

class NumericTable : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericTable, Rules) {
  const NumericCase& c = GetParam();
  EditFixture f;
  f.edit.SetStyle(ES_ORB_NUMERIC);
  f.edit.SetText(c.text);
  f.edit.Text().SetSel(c.caret, c.caret);
  f.edit.OnChar(static_cast<unsigned char>(c.typed), 1);
  std::string expected = c.text;
  // An accepted character lands at the caret. For example, '3' typed at 3 in "-12" gives "-123".
  if (c.accepted) expected.insert(static_cast<size_t>(c.caret), 1, c.typed);
  EXPECT_EQ(f.edit.GetRealText(), expected);
  EXPECT_EQ(f.host.Count(EV_EDIT_CHAR), c.accepted ? 1 : 0);
}

// As the cases show: '-' is refused once there is text before the caret, and '+' only at position
// 0. '.' is accepted once, and never in empty text or in front of "1-". Nothing may go ahead of a
// leading '-', and letters are refused.
INSTANTIATE_TEST_SUITE_P(Numeric, NumericTable,
                         ::testing::Values(NumericCase{"-12", 3, '3', true},
                                           NumericCase{"-12", 2, '-', false},
                                           NumericCase{"-123", 4, '.', true},
                                           NumericCase{"-123.", 5, '.', false},
                                           NumericCase{"-12", 0, '5', false},  // in front of '-'
                                           NumericCase{"12", 0, '+', true},
                                           NumericCase{"12", 1, '+', false},
                                           NumericCase{"", 0, '.', false},
                                           NumericCase{"1-", 0, '.', false},
                                           NumericCase{"12", 2, 'a', false}));

TEST(EditChars, NumericModeConvertsFullWidthCharacters) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_NUMERIC);
  // Full-width digits and the full-width dot become their ASCII forms.
  f.Type("１２．５");
  EXPECT_EQ(f.edit.GetRealText(), "12.5");
  f.Type("汉");  // not in the map: inserted as it is
  EXPECT_EQ(f.edit.GetRealText(), "12.5汉");
}

struct PasteCase {
  const char* name;
  uint32_t style;
  std::string clipboard;
  std::string expected;
};

class PasteTable : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTable, Inserts) {
  const PasteCase& c = GetParam();
  EditFixture f;
  f.edit.SetStyle(c.style | ES_ORB_CLIPBOARD);
  f.edit.SetMaxLength(16);
  f.host.hasClipboard = true;
  f.host.clipboard = c.clipboard;
  f.edit.OnChar(ECC_Paste, 1);
  EXPECT_EQ(f.edit.GetRealText(), c.expected);
}

// One line keeps only the text up to the first line break. Several lines turn CRLF into LF and
// keep repeated LFs. A NUL ends the paste. Oversized text is cut at the limit of 16. A double-byte
// character at bytes 16 and 17 is dropped whole.
INSTANTIATE_TEST_SUITE_P(
    Paste, PasteTable,
    ::testing::Values(PasteCase{"line_feed_single_line", 0, "a\nb", "a"},
                      PasteCase{"crlf_single_line", 0, "ab\r\ncd", "ab"},
                      PasteCase{"crlf_multi_line", ES_ORB_MULTILINE, "ab\r\ncd", "ab\ncd"},
                      PasteCase{"two_line_feeds_multi_line", ES_ORB_MULTILINE, "a\n\nb", "a\n\nb"},
                      PasteCase{"nul_inside", 0, std::string("ab\0cd", 5), "ab"},
                      PasteCase{"over_maximum", 0, std::string(10 * 1024 * 1024, 'x'), std::string(16, 'x')},
                      PasteCase{"double_byte_at_the_limit", 0, "abcdefghijklmno汉", "abcdefghijklmno"},
                      PasteCase{"chinese", 0, "中文", "中文"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// The clipboard is left unset here, so the paste changes nothing and a log line is printed to
// stdout.
TEST(EditClipboard, EmptyClipboardLeavesTextAndLogs) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_CLIPBOARD);
  f.edit.SetText("keep");
  testing::internal::CaptureStdout();
  f.edit.OnChar(ECC_Paste, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.edit.GetRealText(), "keep");
  EXPECT_NE(out.find("OrbGui::COrbEdit::CtrlV CF_TEXT szText == NULL"), std::string::npos) << out;
}

// Select-all raises one EV_EDIT_CHAR. Copy places the whole text on the clipboard. Cut empties the
// edit and raises EV_EDIT_CLEARED once.
TEST(EditClipboard, CopyCutAndSelectAll) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_CLIPBOARD);
  f.edit.SetText("ab汉");
  f.edit.OnChar(ECC_SelectAll, 1);
  EXPECT_EQ(f.host.Count(EV_EDIT_CHAR), 1);
  f.edit.OnChar(ECC_Copy, 1);
  EXPECT_EQ(f.host.clipboard, "ab汉");
  f.edit.OnChar(ECC_Cut, 1);
  EXPECT_EQ(f.edit.GetRealText(), "");
  EXPECT_EQ(f.host.Count(EV_EDIT_CLEARED), 1);
}

TEST(EditClipboard, WithoutStyleBitShortcutsDoNothing) {
  EditFixture f;
  f.edit.SetText("ab");
  // SetSel(0, -1) selects everything. Without ES_ORB_CLIPBOARD, cut neither removes the text nor
  // touches the clipboard.
  f.edit.Text().SetSel(0, -1);
  f.edit.OnChar(ECC_Cut, 1);
  EXPECT_EQ(f.edit.GetRealText(), "ab");
  EXPECT_FALSE(f.host.hasClipboard);
}

TEST(EditClipboard, MaskedTextIsNeverCopied) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_CLIPBOARD);
  f.edit.SetMaskChar('*');
  f.Type("secret");
  // GetText returns the mask characters and GetRealText returns the typed text. Even with
  // everything selected, copy leaves the clipboard unset.
  EXPECT_EQ(f.edit.GetText(), "******");
  f.edit.OnChar(ECC_SelectAll, 1);
  f.edit.OnChar(ECC_Copy, 1);
  EXPECT_FALSE(f.host.hasClipboard);
}

TEST(EditKeys, EventsOfKeys) {
  EditFixture f;
  f.edit.OnKeyDown(platform::Vk::kTab, 0);
  f.edit.OnKeyDown(platform::Vk::kReturn, 0);
  f.host.keysDown.insert(platform::Vk::kControl);
  f.edit.OnKeyDown(platform::Vk::kUp, 0);
  f.edit.OnKeyDown(platform::Vk::kDown, 0);
  std::vector<uint32_t> seen;
  for (const auto& e : f.host.events) seen.push_back(e.event);
  // Each key raises its own event, followed by EV_KEY_PRESSED and EV_KEY_PRESSED_2. With Control
  // held, Up and Down raise EV_EDIT_CTRL_UP and EV_EDIT_CTRL_DOWN.
  EXPECT_EQ(seen, (std::vector<uint32_t>{EV_EDIT_TAB, EV_KEY_PRESSED, EV_KEY_PRESSED_2, EV_EDIT_ENTER,
                                         EV_KEY_PRESSED, EV_KEY_PRESSED_2, EV_EDIT_CTRL_UP, EV_KEY_PRESSED,
                                         EV_KEY_PRESSED_2, EV_EDIT_CTRL_DOWN, EV_KEY_PRESSED,
                                         EV_KEY_PRESSED_2}));
  EXPECT_EQ(f.host.events[0].wParam, platform::Vk::kTab);
}

TEST(EditKeys, CaretMovesOverWholeCharacters) {
  EditFixture f;
  f.edit.SetText("a汉b");
  // A selection of (-1, -1) puts the caret at 0.
  f.edit.Text().SetSel(-1, -1);
  EXPECT_EQ(f.edit.Text().GetCaret(), 0u);
  f.edit.OnKeyDown(platform::Vk::kEnd, 0);
  // "a汉b" is 1 + 2 + 1 = 4 bytes, so End puts the caret at 4.
  EXPECT_EQ(f.edit.Text().GetCaret(), 4u);
  f.edit.OnKeyDown(platform::Vk::kLeft, 0);
  f.edit.OnKeyDown(platform::Vk::kLeft, 0);
  // The two Lefts step over b and then over the whole of 汉, ending at byte 1.
  EXPECT_EQ(f.edit.Text().GetCaret(), 1u);
  f.host.keysDown.insert(platform::Vk::kShift);
  f.edit.OnKeyDown(platform::Vk::kRight, 0);
  EXPECT_EQ(f.edit.Text().GetSelected(), "汉");
  f.host.keysDown.clear();
  // Backspace removes the selected 汉. The two Deletes at the start then empty the text, and the
  // three deletions together raise EV_EDIT_CLEARED once.
  f.edit.OnKeyDown(platform::Vk::kBack, 0);
  EXPECT_EQ(f.edit.GetRealText(), "ab");
  f.edit.OnKeyDown(platform::Vk::kHome, 0);
  f.edit.OnKeyDown(platform::Vk::kDelete, 0);
  f.edit.OnKeyDown(platform::Vk::kDelete, 0);
  EXPECT_EQ(f.edit.GetRealText(), "");
  EXPECT_EQ(f.host.Count(EV_EDIT_CLEARED), 1);
}

TEST(EditKeys, UpAndDownMoveBetweenLines) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_MULTILINE);
  f.edit.SetTextArea(600, 100, 16);
  f.edit.SetText("abcd\nef");
  f.edit.Text().SetSel(3, 3);
  // Layout runs before the line keys. The caret at byte 3 of "abcd" moves down into "ef", which is
  // shorter. That line ends at byte 5 + 2 = 7, so the caret stops there.
  f.edit.Layout();
  f.edit.OnKeyDown(platform::Vk::kDown, 0);
  EXPECT_EQ(f.edit.Text().GetCaret(), 7u);  // end of the shorter line
  // Going back up, the caret lands at 2, not 3. The column comes from where the caret stood on the
  // short line.
  f.edit.OnKeyDown(platform::Vk::kUp, 0);
  EXPECT_EQ(f.edit.Text().GetCaret(), 2u);
}

TEST(EditKeys, ReadOnlyTakesNoTyping) {
  EditFixture f;
  f.edit.SetText("ro");
  f.edit.SetReadOnly(true, true);
  f.Type("x汉");
  f.edit.OnKeyDown(platform::Vk::kBack, 0);
  EXPECT_EQ(f.edit.GetRealText(), "ro");
  // Typed characters and Backspace change nothing. The single recorded input-method call,
  // switching it off, comes from SetReadOnly.
  EXPECT_EQ(f.host.imeCalls, std::vector<bool>{false});
}

TEST(EditFocus, EventsAndInputMethod) {
  EditFixture f;
  f.edit.OnFocusChanged(true);
  f.edit.OnFocusChanged(false);
  EXPECT_EQ(f.host.events.size(), 0u) << "no events without the notify-focus flag";
  // Without m_bNotifyFocus, focus changes raise no events, but they still switch the input method
  // on and then off.
  EXPECT_EQ(f.host.imeCalls, (std::vector<bool>{true, false}));

  f.host.imeCalls.clear();
  f.edit.m_bNotifyFocus = true;
  f.edit.m_bImeOff = true;
  f.edit.OnFocusChanged(true);
  f.edit.OnFocusChanged(false);
  ASSERT_EQ(f.host.events.size(), 2u);
  EXPECT_EQ(f.host.events[0].event, EV_EDIT_FOCUS);
  EXPECT_EQ(f.host.events[1].event, EV_EDIT_UNFOCUS);
  // With m_bImeOff, gaining focus no longer switches the input method on; only the switch-off on
  // losing focus remains.
  EXPECT_EQ(f.host.imeCalls, std::vector<bool>{false});
}

TEST(EditChars, FitToWindowRejectsWhatNoLongerFits) {
  EditFixture f;
  f.edit.m_bFitToWindow = true;
  // With m_bFitToWindow, a character that would not fit the 30-wide area is refused, and no event
  // is raised.
  f.edit.SetTextArea(30, 16, 16);  // five single-byte characters
  f.Type("abcdef");
  EXPECT_EQ(f.edit.GetRealText(), "abcde");
  EXPECT_EQ(f.host.Count(EV_EDIT_CHAR), 5);
}

TEST(EditChars, WideTextScrollsWithTheCaret) {
  EditFixture f;
  f.edit.SetTextArea(30, 16, 16);
  f.Type("abcdefghij");
  // After ten characters in a 30-wide area, the view scrolls by 30 to keep the caret visible. Home
  // scrolls it back to 0.
  EXPECT_EQ(f.edit.GetScrollX(), 30);
  f.edit.OnKeyDown(platform::Vk::kHome, 0);
  EXPECT_EQ(f.edit.GetScrollX(), 0);
}

TEST(EditChars, CharNotifyAndIgnoreFlags) {
  EditFixture f;
  f.edit.SetStyle(ES_ORB_CHAR_NOTIFY);
  f.Type("ab");
  // ES_ORB_CHAR_NOTIFY reports the text length after each character: 1, then 2.
  EXPECT_EQ(f.host.editCharCalls, (std::vector<size_t>{1, 2}));
  f.edit.m_bIgnoreChars = true;
  f.Type("c");
  f.edit.m_bIgnoreChars = false;
  f.edit.m_bInputBlocked = true;
  f.Type("d");
  // m_bIgnoreChars and m_bInputBlocked each drop typed characters: neither 'c' nor 'd' arrives.
  EXPECT_EQ(f.edit.GetRealText(), "ab");
}

TEST(EditSecure, RealCharactersComeFromTheQueue) {
  EditFixture f;
  f.edit.m_bSecureInput = true;
  f.edit.m_SecureQueue.Push('x');
  // In secure input, the typed character is ignored and the real one is popped from m_SecureQueue.
  f.Type("*");
  EXPECT_EQ(f.edit.GetRealText(), "x");
  testing::internal::CaptureStdout();
  // With the queue empty, the pop times out, logs the time-out and inserts nothing.
  f.Type("*");  // nothing waits: dropped after the time-out
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(f.edit.GetRealText(), "x");
  EXPECT_NE(out.find("OrbGui::COrbEdit::QueuePop TimeOut!"), std::string::npos) << out;
}

}  // namespace
