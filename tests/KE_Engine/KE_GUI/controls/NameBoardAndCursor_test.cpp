// The name board's rich text caption and a button's cursor window, built from
// layouts through the real root and driven with window messages.
#include <gtest/gtest.h>

#include "KE_Engine/KE_GUI/layout/LayoutRootFixture.h"
#include "KE_GUI/controls/CNameBoard.h"
#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/core/COrbGUIManager.h"

namespace {

using namespace OrbGui;
namespace Msg = platform::Msg;

// Each entry is one layout: a name, a class, and a rect given as x, y, width and height (the 120 x
// 24 board shows up as 120 x 24 on screen). Child blocks are optional and each is closed by end.
const char* const kLayouts[] = {
    "layout \"PlainBoard\"\nclass \"CNameBoard\"\nrect 0 0 120 24\n",
    "layout \"CaptionBoard\"\nclass \"CNameBoard\"\nrect 0 0 120 24\n"
    "child \"caption\"\n  class \"COrbRichWnd\"\n  rect 4 2 112 20\nend\n",
    "layout \"HandCursor\"\nclass \"CCursorWnd\"\nrect 0 0 16 16\n",
    "layout \"Panel\"\nclass \"COrbWnd\"\nrect 0 0 400 300\n"
    "child \"button\"\n  class \"COrbButton\"\n  rect 20 20 80 24\nend\n",
};

class NameBoardAndCursorTest : public LayoutRootFixture {
 protected:
  void SetUp() override {
    LayoutRootFixture::SetUp();
    // All four layouts are written before the root exists, so Build, CreateNameBoard and
    // CreateCursorWnd can find them by name.
    WriteLayouts(std::vector<std::string>(std::begin(kLayouts), std::end(kLayouts)));
    MakeRoot(640, 520);
    panel = Build("Panel");
    ASSERT_NE(nullptr, panel);
  }

  // The manager holds the one name board. This returns null when none was created or when the
  // board is no CNameBoard.
  CNameBoard* Board() { return dynamic_cast<CNameBoard*>(root->GetManager()->GetNameBoard()); }
  void MoveTo(int x, int y) {
    // Each move is followed by a frame, and the checks read positions after that frame.
    Mouse(Msg::kMouseMove, x, y);
    root->Render();
  }

  orbtest::ProbeWnd* panel = nullptr;
};

TEST_F(NameBoardAndCursorTest, BoardWithoutATextChildShowsItsCaptionInItsOwn) {
  // PlainBoard has no child, so the board makes its own text window.
  panel->CreateNameBoard("PlainBoard");
  CNameBoard* pBoard = Board();
  ASSERT_NE(nullptr, pBoard);
  EXPECT_FALSE(pBoard->IsVisible());
  // The board stays hidden until ShowNameBoard gives it a caption.
  panel->ShowNameBoard("#R名字", 0, 7);
  EXPECT_TRUE(pBoard->IsVisible());
  COrbRichWnd* pText = pBoard->GetTextWnd();
  ASSERT_NE(nullptr, pText);
  EXPECT_EQ(pText->GetParent(), pBoard);
  EXPECT_STREQ(pText->GetText(), "#R名字");
  EXPECT_FALSE(pText->GetHitEnabled());
  // The caption is laid out as markup: one red run.
  ASSERT_FALSE(pText->GetRichText().GetLines().empty());
  // The board follows the mouse and its caption covers it.
  MoveTo(200, 100);
  // At 200,100 the 120-pixel board is centred on x (200 - 60 = 140), with its top at 98.
  EXPECT_EQ(pBoard->GetRect(), (OrbRect{140, 98, 260, 122}));
  EXPECT_EQ(pText->GetRect(), pBoard->GetRect());
}

TEST_F(NameBoardAndCursorTest, ARichTextChildOfTheLayoutTakesTheCaption) {
  panel->CreateNameBoard("CaptionBoard");
  CNameBoard* pBoard = Board();
  ASSERT_NE(nullptr, pBoard);
  COrbWnd* pCaption = pBoard->FindChild("caption");
  ASSERT_NE(nullptr, pCaption);
  // The layout's rich child serves as the caption, and no text window of its own named
  // NameBoardText is added.
  EXPECT_EQ(pBoard->GetTextWnd(), pCaption);
  EXPECT_EQ(nullptr, pBoard->FindChild("NameBoardText"));
  panel->ShowNameBoard("#G延迟", 0, 0);
  EXPECT_STREQ(pCaption->GetText(), "#G延迟");
  EXPECT_FALSE(pCaption->GetHitEnabled());
}

TEST_F(NameBoardAndCursorTest, CursorWindowFollowsTheMouseOverTheButton) {
  auto* pButton = dynamic_cast<COrbButton*>(panel->FindChild("button"));
  ASSERT_NE(nullptr, pButton);
  // An unknown layout makes CreateCursorWnd fail and leaves the button without a cursor window.
  EXPECT_FALSE(pButton->CreateCursorWnd("NoSuchLayout"));
  EXPECT_EQ(nullptr, pButton->GetCursorWnd());
  ASSERT_TRUE(pButton->CreateCursorWnd("HandCursor"));
  COrbWnd* pCursor = pButton->GetCursorWnd();
  ASSERT_NE(nullptr, pCursor);
  EXPECT_TRUE(pCursor->IsKindOf("CCursorWnd"));
  EXPECT_FALSE(pCursor->IsVisible());
  EXPECT_FALSE(pCursor->GetHitEnabled());

  MoveTo(30, 30);
  EXPECT_TRUE(pCursor->IsVisible());
  // The cursor window puts its top-left corner on the mouse and keeps its 16 x 16 size.
  EXPECT_EQ(pCursor->GetRect(), (OrbRect{30, 30, 46, 46}));
  // Above the panel, so it is drawn over it.
  EXPECT_EQ(root->GetFirstChild(), pCursor);
  MoveTo(60, 35);
  EXPECT_EQ(pCursor->GetRect(), (OrbRect{60, 35, 76, 51}));
  // The cursor window never takes the mouse: the button stays the target.
  EXPECT_EQ(root->GetManager()->GetHoverWnd(), pButton);
  // Off the button, the cursor window hides again.
  MoveTo(300, 200);
  EXPECT_FALSE(pCursor->IsVisible());
  // A disabled button shows none.
  pButton->SetEnable(false);
  MoveTo(30, 30);
  EXPECT_FALSE(pCursor->IsVisible());
}

TEST_F(NameBoardAndCursorTest, DestroyingTheButtonDestroysItsCursorWindow) {
  auto* pButton = dynamic_cast<COrbButton*>(panel->FindChild("button"));
  ASSERT_NE(nullptr, pButton);
  auto CursorWindows = [&] {
    int n = 0;
    // Counts cursor windows among the root's top-level children, which is where the cursor window
    // sits.
    for (COrbWnd* p = root->GetFirstChild(); p; p = p->GetNextSibling()) n += p->IsKindOf("CCursorWnd");
    return n;
  };
  ASSERT_TRUE(pButton->CreateCursorWnd("HandCursor"));
  // A second call replaces the first window.
  ASSERT_TRUE(pButton->CreateCursorWnd("HandCursor"));
  // Only one cursor window remains after the second call.
  EXPECT_EQ(1, CursorWindows());
  COrbWnd* pCursor = pButton->GetCursorWnd();
  // Before the panel goes, the manager still counts the cursor window as live.
  EXPECT_TRUE(root->GetManager()->IsLiveWnd(pCursor));
  // Destroying the panel takes the button with it, and with the button its cursor window.
  panel->Destroy();
  EXPECT_EQ(0, CursorWindows());
}

}  // namespace
