#include "KE_GUI/richtext/COrbRichWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_GUI/core/CWndClassInfo.h"

using namespace OrbGui;

namespace {

// A parent that keeps the record and position of the rich text events.
class RecordParent : public orbtest::ProbeWnd {
 public:
  intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam, intptr_t lParam) override {
    if (uEvent == EV_RICH_LCLICK || uEvent == EV_RICH_RCLICK) {
      events.push_back(uEvent);
      record = *reinterpret_cast<const SRichHitRecord*>(wParam);
      x = static_cast<int>(lParam & 0xFFFF);
      y = static_cast<int>((lParam >> 16) & 0xFFFF);
    }
    return 0;
  }
  std::vector<uint32_t> events;
  SRichHitRecord record;
  int x = -1;
  int y = -1;
};

class RichWndTest : public orbtest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_EQ(0, parent.Create("", 0, 0, 0, 640, 520, root.get()));
  }
  void TearDown() override {
    rich.Destroy();
    parent.Destroy();
    GuiTest::TearDown();
  }
  void MakeRich(int w, int h, uint32_t uStyle = 0) {
    ASSERT_EQ(0, rich.Create("", uStyle, 100, 50, w, h, &parent, "宋体", 12));
    rich.SetName("rich");
  }

  RecordParent parent;
  COrbRichWnd rich;
};

TEST(RichWndClass, IsRegistered) {
  COrbWnd* pWnd = CWndClassInfo::Create("COrbRichWnd");
  ASSERT_NE(pWnd, nullptr);
  EXPECT_TRUE(pWnd->IsKindOf("COrbWnd"));
  EXPECT_STREQ(pWnd->GetClassName(), "COrbRichWnd");
  delete pWnd;
}

TEST_F(RichWndTest, LeftClickOnClickableIconSendsItsRecord) {
  MakeRich(300, 100);
  rich.SetText("ab#I001tip#I");
  // "tip" follows "ab" (two half-size characters of 6 pixels).
  Mouse(platform::Msg::kLButtonDown, 100 + 14, 50 + 4);
  ASSERT_EQ(parent.events, std::vector<uint32_t>{EV_RICH_LCLICK});
  EXPECT_EQ(parent.record.uId, 1u);
  EXPECT_EQ(parent.record.eKind, RLK_ClickedIcon);
  EXPECT_EQ(parent.x, 14);
  EXPECT_EQ(parent.y, 4);
  Mouse(platform::Msg::kLButtonDown, 100 + 2, 50 + 4);  // plain text: no event
  EXPECT_EQ(parent.events.size(), 1u);
}

TEST_F(RichWndTest, RightClickWithMarginsAndScroll) {
  MakeRich(300, 40, 0x00000110u);  // both margins: the text starts 5 pixels in
  std::string markup;
  for (int i = 0; i < 10; ++i) markup += "line#r";
  markup += "#X007OK#X";
  rich.SetText(markup.c_str());
  ASSERT_TRUE(rich.HasScrollBar());
  rich.SetScrollOffset(1e9f);
  const int nRow = rich.GetRichText().GetLayout().GetRowHeight();
  const int nTextY = 10 * nRow + 2;  // inside the last line
  const int nWindowY = nTextY - static_cast<int>(rich.GetScrollOffset()) + 5;
  Mouse(platform::Msg::kRButtonDown, 100 + 5 + 3, 50 + nWindowY);
  ASSERT_EQ(parent.events, std::vector<uint32_t>{EV_RICH_RCLICK});
  EXPECT_EQ(parent.record.uId, 7u);
  EXPECT_EQ(parent.x, 3);
  EXPECT_EQ(parent.y, nTextY);
}

// "ab" and the icon text "tip" are five half-size characters of 6 pixels:
// 30 pixels in the middle of 300 start at 135.
TEST_F(RichWndTest, ACentredTextIsHitInTheMiddleOfTheWindow) {
  MakeRich(300, 100);
  rich.SetCentred(true);
  rich.SetText("ab#I001tip#I");
  ASSERT_EQ(30, rich.GetRichText().GetTextWidth());
  Mouse(platform::Msg::kLButtonDown, 100 + 14, 50 + 4);  // where it would be unaligned
  EXPECT_TRUE(parent.events.empty());
  Mouse(platform::Msg::kLButtonDown, 100 + 135 + 14, 50 + 4);
  ASSERT_EQ(parent.events, std::vector<uint32_t>{EV_RICH_LCLICK});
  EXPECT_EQ(parent.record.uId, 1u);
  EXPECT_EQ(parent.x, 14);

  parent.events.clear();
  rich.SetText("ab#I001tip#I#r#I002wide line of text here#I");
  Mouse(platform::Msg::kLButtonDown, 100 + 14 + (300 - rich.GetRichText().GetTextWidth()) / 2,
        50 + 4);
  ASSERT_EQ(parent.events, std::vector<uint32_t>{EV_RICH_LCLICK});
  EXPECT_EQ(parent.record.uId, 1u);
}

TEST_F(RichWndTest, WheelScrollsATallTextByATenthOfThePage) {
  MakeRich(300, 60);
  rich.SetText("short");
  EXPECT_FALSE(rich.OnMouseWheel(0, -120, 0, 0)) << "nothing to scroll: the wheel goes on";
  std::string markup;
  for (int i = 0; i < 20; ++i) markup += "line#r";
  rich.SetText(markup.c_str());
  EXPECT_TRUE(rich.OnMouseWheel(0, -120, 0, 0));
  EXPECT_FLOAT_EQ(rich.GetScrollOffset(), 6.f);
  EXPECT_TRUE(rich.OnMouseWheel(0, 240, 0, 0));
  EXPECT_FLOAT_EQ(rich.GetScrollOffset(), 0.f);
}

TEST_F(RichWndTest, AppendTrimsAndKeepsTheNewestInView) {
  MakeRich(300, 40);
  rich.SetMaxLength(1000);
  rich.SetAppendMode(true);
  rich.AppendText(std::string(900, 'a').c_str());
  rich.AppendText(std::string(200, 'b').c_str());
  EXPECT_EQ(std::string(rich.GetText()), std::string(200, 'b'));
  EXPECT_FLOAT_EQ(rich.GetScrollOffset(), static_cast<float>(rich.GetTextHeight() - 40));
}

TEST_F(RichWndTest, NewWidthLaysTheTextOutAgain) {
  MakeRich(60, 200);  // ten single-byte characters per line
  rich.SetText("abcdefghijabcdefghij");
  EXPECT_EQ(rich.GetRichText().GetLines().size(), 2u);
  rich.SetWndRect({100, 50, 100 + 120, 250});
  EXPECT_EQ(rich.GetRichText().GetLines().size(), 1u);
}

TEST_F(RichWndTest, ShiftExtendsASelection) {
  MakeRich(300, 100);
  rich.SetSelectable(true);
  rich.SetText("abcdef");
  Mouse(platform::Msg::kLButtonDown, 100 + 6, 50 + 2);
  s_nKeyShift = 0x8000;
  Mouse(platform::Msg::kLButtonDown, 100 + 24, 50 + 2);
  EXPECT_EQ(rich.GetRichText().GetSelectedText(), "bcd");
}


// ---- the scroll bar --------------------------------------------------------------

std::string Lines(int n) {
  std::string markup;
  for (int i = 0; i < n; ++i) markup += "line#r";
  return markup;
}

TEST_F(RichWndTest, ScrollBarShowsOnlyForATallText) {
  MakeRich(300, 60);
  COrbScrollBar& bar = rich.GetScrollBar();
  ASSERT_TRUE(bar.IsCreated());
  EXPECT_EQ(bar.GetParent(), &rich);
  rich.SetText("short");
  EXPECT_FALSE(bar.IsVisible());
  rich.SetText(Lines(20).c_str());
  EXPECT_TRUE(bar.IsVisible());
  // At the right edge of the window, as tall as the window.
  EXPECT_EQ(bar.GetRect(), (OrbRect{400 - COrbRichWnd::kScrollBarWidth, 50, 400, 110}));
  EXPECT_FLOAT_EQ(bar.GetRange(), static_cast<float>(rich.GetTextHeight()));
  EXPECT_FLOAT_EQ(bar.GetPage(), 60.f);
  // The text makes room for it.
  EXPECT_EQ(rich.GetRichText().GetWidth(), 300 - COrbRichWnd::kScrollBarWidth);
  rich.SetText("short again");
  EXPECT_FALSE(bar.IsVisible());
}

TEST_F(RichWndTest, ArrowsAndWheelOverTheBarScrollTheText) {
  MakeRich(300, 60);
  rich.SetText(Lines(20).c_str());
  const int nRow = rich.GetRichText().GetLayout().GetRowHeight();
  // The down arrow sits at the bottom of the bar: a click scrolls one row.
  Mouse(platform::Msg::kLButtonDown, 396, 106, platform::Mk::kLButton);
  Mouse(platform::Msg::kLButtonUp, 396, 106);
  EXPECT_FLOAT_EQ(rich.GetScrollOffset(), static_cast<float>(nRow));
  // The wheel over the bar moves it a tenth of the page per notch.
  Send(platform::Msg::kMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16,
       platform::MakeLParam(396, 80));
  EXPECT_FLOAT_EQ(rich.GetScrollOffset(), static_cast<float>(nRow + 6));
  // Scrolling the text moves the bar's position with it.
  rich.SetScrollOffset(3.f);
  EXPECT_FLOAT_EQ(rich.GetScrollBar().GetPos(), 3.f);
  // The bar's events stay with the rich window.
  EXPECT_TRUE(parent.events.empty());
}

TEST_F(RichWndTest, DraggingTheThumbScrollsInProportionAndStaysInRange) {
  MakeRich(300, 200);
  rich.SetText(Lines(100).c_str());
  COrbScrollBar& bar = rich.GetScrollBar();
  ASSERT_TRUE(bar.IsVisible());
  const float fScrollable = static_cast<float>(rich.GetTextHeight() - 200);
  const int nFree = (bar.GetDownButton()->GetRect().top - bar.GetUpButton()->GetRect().bottom) -
                    (bar.GetThumb()->GetRect().bottom - bar.GetThumb()->GetRect().top);
  ASSERT_GT(fScrollable, 0.f);
  ASSERT_GT(nFree, 20);
  // One pixel of the thumb's way stands for this much text.
  const float fPerPixel = fScrollable / static_cast<float>(nFree);
  struct DragCase {
    const char* szName;
    float fStart;  // scroll offset before the drag
    int nDy;       // how far the mouse moves, in pixels
    float fExpected;
  };
  const DragCase cases[] = {
      {"a quarter of the way down", 0.f, nFree / 4, fPerPixel * static_cast<float>(nFree / 4)},
      {"back up from the middle", fScrollable / 2, -nFree / 4,
       fScrollable / 2 - fPerPixel * static_cast<float>(nFree / 4)},
      {"far past the bottom", 0.f, 3 * nFree, fScrollable},
      {"far past the top", fScrollable, -3 * nFree, 0.f},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.szName);
    rich.SetScrollOffset(c.fStart);
    const OrbRect thumb = bar.GetThumb()->GetRect();
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    // Grabbed at its centre, pulled a pixel (which starts the drag), moved in
    // two steps and let go where the mouse ends.
    Mouse(platform::Msg::kLButtonDown, x, y, platform::Mk::kLButton);
    Mouse(platform::Msg::kMouseMove, x, y + 1, platform::Mk::kLButton);
    Mouse(platform::Msg::kMouseMove, x, y + c.nDy / 2, platform::Mk::kLButton);
    Mouse(platform::Msg::kMouseMove, x, y + c.nDy, platform::Mk::kLButton);
    Mouse(platform::Msg::kLButtonUp, x, y + c.nDy);
    EXPECT_NEAR(rich.GetScrollOffset(), c.fExpected, fPerPixel);
    EXPECT_GE(rich.GetScrollOffset(), 0.f);
    EXPECT_LE(rich.GetScrollOffset(), fScrollable);
    // The bar and the text agree, and the thumb stays on its track.
    EXPECT_FLOAT_EQ(bar.GetPos(), rich.GetScrollOffset());
    EXPECT_GE(bar.GetThumb()->GetRect().top, bar.GetUpButton()->GetRect().bottom);
    EXPECT_LE(bar.GetThumb()->GetRect().bottom, bar.GetDownButton()->GetRect().top);
  }
  // The thumb's uses stay with the rich window.
  EXPECT_TRUE(parent.events.empty());
}

TEST_F(RichWndTest, ScrollBarPartsTakeTheLayoutsImageSets) {
  MakeRich(300, 60);
  COrbScrollBar& bar = rich.GetScrollBar();
  struct Case {
    ImageSetKey key;
    CImageSet* pExpected;
  } cases[] = {
      {{RICH_PART_SCROLL_BAR, IMG_NORMAL}, bar.GetImageSet({1, IMG_NORMAL})},
      {{RICH_PART_SCROLL_UP, IMG_NORMAL}, bar.GetUpButton()->GetImageSet({1, IMG_NORMAL})},
      {{RICH_PART_SCROLL_DOWN, IMG_DISABLED}, bar.GetDownButton()->GetImageSet({1, IMG_DISABLED})},
      {{RICH_PART_SCROLL_THUMB, IMG_NORMAL}, bar.GetThumb()->GetImageSet({1, IMG_NORMAL})},
      {{1, IMG_RICH_SCROLL_TRACK}, bar.GetImageSet({1, IMG_NORMAL})},
      {{1, IMG_RICH_SCROLL_THUMB}, bar.GetThumb()->GetImageSet({1, IMG_NORMAL})},
      {{1, IMG_NORMAL}, &rich.GetProperty().m_ImageNormal},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.pExpected, nullptr);
    EXPECT_EQ(rich.GetImageSet(c.key), c.pExpected) << c.key.nKind << "," << c.key.nIndex;
  }
  EXPECT_EQ(rich.GetPart(RICH_PART_SCROLL_BAR), &bar);
  EXPECT_EQ(rich.GetPart(RICH_PART_SCROLL_THUMB), bar.GetThumb());
}

}  // namespace
