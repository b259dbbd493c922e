#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace {

// Narrow literals of this file are GBK, u8 literals UTF-8.
TEST(CharsetTest, RoundTripsBetweenTheThreeForms) {
  const std::string gbk = "网络检测 KORU";
  const std::string utf8 = u8"网络检测 KORU";
  const std::u16string utf16 = u"网络检测 KORU";
  EXPECT_EQ(utf8, platform::GbkToUtf8(gbk));
  EXPECT_EQ(gbk, platform::Utf8ToGbk(utf8));
  EXPECT_EQ(utf16, platform::GbkToUtf16(gbk));
  EXPECT_EQ(gbk, platform::Utf16ToGbk(utf16));
  EXPECT_EQ(utf8, platform::Utf16ToUtf8(utf16));
  EXPECT_EQ(utf16, platform::Utf8ToUtf16(utf8));
  EXPECT_EQ("", platform::GbkToUtf8(""));
  EXPECT_EQ(u"KORU 1.0 ~", platform::GbkToUtf16("KORU 1.0 ~"));
  EXPECT_EQ(u"KORU 1.0 ~", platform::Utf8ToUtf16("KORU 1.0 ~"));
}

// Converters are kept from one call to the next (one per thread): a text cut
// off inside a character or holding a unit that does not convert leaves
// nothing behind for the next text, on any thread.
TEST(CharsetTest, EveryConversionStartsAfresh) {
  auto convertAll = [] {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(u8"a?", platform::GbkToUtf8("a\x81"));
      ASSERT_EQ(u8"检测", platform::GbkToUtf8("检测"));
      ASSERT_EQ("x?y", platform::Utf16ToGbk(std::u16string(u"x") + char16_t(0xD800) + u"y"));
      ASSERT_EQ(u"网络", platform::GbkToUtf16("网络"));
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(convertAll);
  convertAll();
  for (std::thread& t : threads) t.join();
}

// What does not convert becomes one '?' per input unit, and the text after it
// still converts: a UTF-16 text must stay aligned on its two-byte units.
TEST(CharsetTest, UnconvertibleUnitsBecomeQuestionMarks) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string gbk;
  };
  const Case cases[] = {
      {"a character outside GBK", u"a\u0E01b中", "a?b中"},
      {"a surrogate pair outside GBK", u"a\U0001F600b", "a??b"},
      {"a lone surrogate", std::u16string(u"x") + char16_t(0xD800) + u"y中", "x?y中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.gbk, platform::Utf16ToGbk(c.utf16));
  }
  EXPECT_EQ(u8"x?y中", platform::Utf16ToUtf8(std::u16string(u"x") + char16_t(0xD800) + u"y中"));
  // A lone lead byte at the end and an invalid UTF-8 byte in the middle.
  EXPECT_EQ(u8"a?", platform::GbkToUtf8("a\x81"));
  EXPECT_EQ(u"a?", platform::GbkToUtf16("a\x81"));
  EXPECT_EQ("a?b", platform::Utf8ToGbk("a\xFF"
                                       "b"));
}

// Damaged UTF-8 (from a file or another program): every byte that starts no
// valid sequence is one '?', and what follows still converts. The UTF-8 of
// the cases with Chinese text is written as u8 literals.
TEST(CharsetTest, DamagedUtf8BecomesQuestionMarksBytePerByte) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"an overlong form of NUL", "a\xC0\x80" "b", u"a??b"},
      {"an encoded surrogate", "a\xED\xA0\x80" "b", u"a???b"},
      {"past the last code point", "\xF4\x90\x80\x80" "z", u"????z"},
      {"a lead byte before ASCII", u8"\xE4" u8"A中", u"?A中"},
      {"a sequence cut at the end", u8"中\xE4\xB8", u"中??"},
      {"a stray continuation byte", "\x80" "ok", u"?ok"},
      {"a character beyond the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf16, platform::Utf8ToUtf16(c.utf8));
  }
}

// Output into a file or a pipe (here the captured standard output) is the
// console charset's text, without the terminal's colour codes.
TEST(CharsetTest, ConsoleTextIntoAFileIsPlainText) {
  testing::internal::CaptureStdout();
  platform::WriteConsoleText("检测完成 ok\n", 0x0C);
  platform::WriteConsoleText("第二行\n", 0x07);
  EXPECT_EQ(platform::GbkToConsole("检测完成 ok\n第二行\n"), testing::internal::GetCapturedStdout());
}

TEST(CharsetTest, LongTextsGrowTheBuffer) {
  std::string gbk;
  for (int i = 0; i < 5000; ++i) gbk += "检";
  const std::string utf8 = platform::GbkToUtf8(gbk);
  EXPECT_EQ(15000u, utf8.size());
  EXPECT_EQ(gbk, platform::Utf8ToGbk(utf8));
}

// A backslash is a separator, but the byte 0x5C inside a double-byte GBK
// character (the trail byte of 誠, D5 5C) is part of the name.
TEST(CharsetTest, HostPathsKeepTrailBytesThatLookLikeBackslashes) {
  EXPECT_EQ("./log/NetCheck.log", platform::ToHostPath(".\\log\\NetCheck.log"));
  EXPECT_EQ(u8"config/誠/a.csv", platform::ToHostPath("config\\誠/a.csv"));
  EXPECT_EQ(u8"誠", platform::ToHostPath("\xD5\x5C"));
}

}  // namespace
