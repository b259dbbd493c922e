#include "KE_GUI/richtext/CRichTextBuffer.h"

#include <gtest/gtest.h>

#include <string>

using OrbGui::CRichTextBuffer;

namespace {

TEST(RichTextBuffer, AppendsWhileUnderTheMaximum) {
  CRichTextBuffer buffer(100);
  buffer.Append("one#r");
  buffer.Append("two");
  EXPECT_EQ(buffer.Get(), "one#rtwo");
}

TEST(RichTextBuffer, WithoutLineBreakTheOldTextIsDroppedEntirely) {
  CRichTextBuffer buffer(1000);
  buffer.Append(std::string(900, 'a'));
  buffer.Append(std::string(200, 'b'));
  EXPECT_EQ(buffer.Get(), std::string(200, 'b'));
}

TEST(RichTextBuffer, TrimsUpToTheFirstLineBreakFromTheCutPosition) {
  CRichTextBuffer buffer(100);
  // Old text 90 bytes, new 20: cut position 110 - 75 = 35; the first #r at
  // or after 35 is at 40, so the text after it (from 42) stays.
  std::string old = std::string(10, 'x') + "#r" + std::string(28, 'y') + "#r" + "KEEP" +
                    std::string(44, 'z');
  ASSERT_EQ(old.size(), 90u);
  buffer.Append(old);
  buffer.Append(std::string(20, 'n'));
  EXPECT_EQ(buffer.Get(), "KEEP" + std::string(44, 'z') + std::string(20, 'n'));
  EXPECT_LE(buffer.Get().size(), buffer.GetMaxLength());
}

TEST(RichTextBuffer, NeverHoldsMoreThanItsCapacity) {
  CRichTextBuffer buffer(1000);
  buffer.Append("old#r");
  buffer.Append(std::string(10 * 1024 * 1024, 'q'));
  EXPECT_LE(buffer.Get().size(), buffer.GetCapacity());
  buffer.Set(std::string(5000, 'w') + "#rtail");
  EXPECT_EQ(buffer.Get(), std::string(buffer.GetCapacity(), 'w'));
}

TEST(RichTextBuffer, CutsOnCharacterBounds) {
  CRichTextBuffer buffer(10);
  // 400 bytes after one single-byte character: the capacity of 210 bytes
  // would end in the middle of a double-byte character.
  std::string text = "a";
  for (int i = 0; i < 200; ++i) text += "汉";
  buffer.Set(text);
  EXPECT_EQ(buffer.Get().size(), 209u);
  buffer.Append(text);  // too long by itself: its end is kept
  EXPECT_EQ(buffer.Get().size() % 2, 0u);
  EXPECT_LE(buffer.Get().size(), buffer.GetCapacity());
}

}  // namespace
