/*
 * Tests the tip windows of the network-check tool. The fixture registers a CNetChkGuiTipWnd and a
 * CNetChkGuiBindWnd as the root's tip windows and adds one shown owner child, and the root then
 * shows the tip when the mouse rests on a window with tip text. The tests cover the built state,
 * sizing to text and the show and hide rules. They also cover placement below, above or pushed
 * inside the root, frame drawing, stacking order, following the owner and right-click hiding.
 */
#include "netcheck/windows/CNetChkTooltipWnd.h"

#include <algorithm>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/richtext/COrbRichWnd.h"
#include "netcheck/windows/CNetChkGuiBindWnd.h"
#include "netcheck/windows/CNetChkGuiTipWnd.h"
#include "netcheck/windows/CNetChkMsgBox.h"
#include "netcheck/windows/ToolWindowFixture.h"

namespace {

using OrbGui::COrbWnd;
using OrbGui::OrbRect;

class TooltipTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    m_pBind = std::make_unique<CNetChkGuiBindWnd>(m_Host, *m_pRoot);
    m_pTip = std::make_unique<CNetChkGuiTipWnd>(m_Host, *m_pRoot);
    m_pRoot->SetTipWindows(m_pTip.get(), m_pBind.get());
    // The owner is placed at 40,60, so the point 60,70 used by the hover tests falls on it.
    ASSERT_EQ(0, m_Owner.Create("", 0, 40, 60, 100, 30, m_pRoot.get()));
    m_Owner.ShowWnd(true);
  }
  void TearDown() override {
    // The root's tip pointers are cleared before the windows they point at are destroyed.
    m_pRoot->SetTipWindows(nullptr, nullptr);
    m_Owner.Destroy();
    m_pTip.reset();
    m_pBind.reset();
    ToolWindowTest::TearDown();
  }

  std::unique_ptr<CNetChkGuiBindWnd> m_pBind;
  std::unique_ptr<CNetChkGuiTipWnd> m_pTip;
  COrbWnd m_Owner;
};

TEST_F(TooltipTest, IsBuiltHiddenAndEmptyAboveTheForms) {
  // Both classes are checked through their common base class.
  for (CNetChkTooltipWnd* pTip : {static_cast<CNetChkTooltipWnd*>(m_pTip.get()),
                                  static_cast<CNetChkTooltipWnd*>(m_pBind.get())}) {
    ASSERT_NE(nullptr, pTip->GetTextWnd());
    EXPECT_FALSE(pTip->IsVisible());
    EXPECT_STREQ("", pTip->GetTextWnd()->GetText());
    EXPECT_EQ(251u, pTip->GetLayer());
    // The frame: nine 12 x 12 pieces named by the message table.
    const OrbGui::CImageSet& set = pTip->GetProperty().m_ImageNormal;
    ASSERT_EQ(9u, set.m_vecPieces.size());
    for (const OrbGui::CImagePiece& piece : set.m_vecPieces) {
      EXPECT_EQ(12.f, piece.m_rcSource.Width());
      EXPECT_EQ(12.f, piece.m_rcSource.Height());
      EXPECT_NE("", piece.GetFile());
    }
  }
}

TEST_F(TooltipTest, Is242WideAndAsHighAsItsTextPlus8) {
  const std::string strLong(10 * 1024, 'x');
  const std::string cases[] = {"良好", "第一行#r第二行#r第三行",
                               "很长的一段提示文字，比提示窗口的宽度还要长很多，需要自动换行显示出来。",
                               strLong};
  for (const std::string& strText : cases) {
    // The rectangle is shrunk first so each case shows the tip sizing itself: width fixed at 242,
    // the text window 10 taller than its text, and the tip 8 taller than the text window.
    m_pTip->SetWndRect({5, 7, 50, 9});
    m_pTip->SetTipTextDefault(strText.c_str());
    m_pTip->ShowWnd(true);
    Frame();
    OrbGui::COrbRichWnd* pText = m_pTip->GetTextWnd();
    EXPECT_EQ(242, m_pTip->GetWidth()) << strText.size();
    EXPECT_EQ(pText->GetTextHeight() + 10, pText->GetHeight()) << strText.size();
    EXPECT_EQ(pText->GetHeight() + 8, m_pTip->GetHeight()) << strText.size();
    EXPECT_GT(pText->GetTextHeight(), 0);
    EXPECT_EQ(strText, m_pTip->GetTipText());
    m_pTip->ShowWnd(false);
  }
}

TEST_F(TooltipTest, ShowsOnlyWithATextAndHidingClearsIt) {
  m_pTip->ShowWnd(true);
  EXPECT_FALSE(m_pTip->IsVisible());
  // ShowAt refuses to show, as ShowWnd does, while the text is empty.
  m_pTip->ShowAt(10, 10, 252, 40);
  EXPECT_FALSE(m_pTip->IsVisible());

  m_pTip->SetTipTextDefault("网络延迟较低");
  m_pTip->ShowAt(10, 10, 252, 40);
  EXPECT_TRUE(m_pTip->IsVisible());
  EXPECT_EQ(10, m_pTip->GetRect().left);

  // Hiding also empties the text, so a later ShowWnd(true) with no new text stays hidden.
  m_pTip->ShowWnd(false);
  EXPECT_FALSE(m_pTip->IsVisible());
  EXPECT_STREQ("", m_pTip->GetTextWnd()->GetText());
  EXPECT_EQ("", m_pTip->GetTipText());
  m_pTip->ShowWnd(true);
  EXPECT_FALSE(m_pTip->IsVisible());
}

TEST_F(TooltipTest, HoveringAWindowWithATipShowsItUnderTheWindow) {
  m_Owner.GetProperty().m_strTipText = "丢包率 0%";
  MoveMouse(60, 70);
  Frame();
  ASSERT_TRUE(m_pTip->IsVisible());
  EXPECT_EQ(&m_Owner, m_pTip->GetOwner());
  EXPECT_STREQ("丢包率 0%", m_pTip->GetTextWnd()->GetText());
  EXPECT_EQ(m_Owner.GetRect().left, m_pTip->GetRect().left);
  // The tip lines up with the owner's left edge and starts kTipGap below its bottom.
  EXPECT_EQ(m_Owner.GetRect().bottom + OrbGui::COrbGUIManager::kTipGap, m_pTip->GetRect().top);

  MoveMouse(600, 500);
  Frame();
  EXPECT_FALSE(m_pTip->IsVisible());
  EXPECT_STREQ("", m_pTip->GetTextWnd()->GetText());
}

// The three result panes of the main window sit side by side; the tip of
// each must stay whole inside the window without covering its neighbours'
// values, also where the window has no room below or to the right.
TEST_F(TooltipTest, ATipStaysInsideTheRootUnderOrOverItsOwner) {
  struct Case {
    OrbRect rcOwner;
    // The right pane needs 444 + 242, which passes the 640-wide root, so the tip moves left to
    // 398. The bottom button has no room below, so its tip goes above it. The owner starting at
    // -50 is pushed to 0, and its tip top of 24 is the owner's bottom 20 plus the gap.
    int nLeft, nTop;  // nTop < 0: above the owner, bottom = owner top - gap
  } const cases[] = {
      {{32, 204, 196, 256}, 32, 260},     // left pane
      {{238, 204, 402, 256}, 238, 260},   // middle pane: room to the right
      {{444, 204, 608, 256}, 640 - 242, 260},  // right pane: moved left to fit
      {{20, 456, 160, 496}, 20, -1},      // bottom button: above
      {{-50, 10, 10, 20}, 0, 24},         // partly outside on the left
  };
  m_Owner.GetProperty().m_strTipText = "平均延时:0毫秒";
  for (const Case& c : cases) {
    m_Owner.SetWndRect(c.rcOwner);
    // Moving away first hides the tip, so the next hover places it afresh for the moved owner. Two
    // frames follow the hover before the check.
    MoveMouse(600, 10);
    Frame();
    MoveMouse(std::max(0, c.rcOwner.left) + 5, c.rcOwner.top + 5);
    Frame();
    Frame();
    ASSERT_TRUE(m_pTip->IsVisible()) << c.rcOwner.left << "," << c.rcOwner.top;
    const OrbRect rc = m_pTip->GetRect();
    EXPECT_EQ(c.nLeft, rc.left) << c.rcOwner.left << "," << c.rcOwner.top;
    if (c.nTop >= 0)
      EXPECT_EQ(c.nTop, rc.top) << c.rcOwner.left << "," << c.rcOwner.top;
    else
      EXPECT_EQ(c.rcOwner.top - OrbGui::COrbGUIManager::kTipGap, rc.bottom);
    EXPECT_LE(rc.right, kRootWidth);
    EXPECT_LE(rc.bottom, kRootHeight);
    EXPECT_GE(rc.left, 0);
    EXPECT_GE(rc.top, 0);
  }
}

// Records the quads the tip draws itself (its frame).
class DrawRecordingTip : public CNetChkGuiTipWnd {
 public:
  using CNetChkGuiTipWnd::CNetChkGuiTipWnd;
  void DrawTexture(CKERenderer_Texture*, const OrbRect& rcDest, const OrbGui::OrbRectF&, uint32_t,
                   int, float) override {
    // Only destination rectangles are kept, in root coordinates and in draw order.
    m_vecQuads.push_back(rcDest);
  }
  std::vector<OrbRect> m_vecQuads;
};

TEST_F(TooltipTest, TheShownTipDrawsItsFrameAroundTheText) {
  DrawRecordingTip tip(m_Host, *m_pRoot);
  m_pRoot->SetTipWindows(&tip, m_pBind.get());
  Frame();
  // With no text and nothing hovered, the tip draws nothing.
  EXPECT_TRUE(tip.m_vecQuads.empty());
  m_Owner.GetProperty().m_strTipText = "平均延时:0毫秒";
  MoveMouse(60, 70);
  Frame();
  ASSERT_TRUE(tip.IsVisible());
  ASSERT_EQ(9u, tip.m_vecQuads.size());
  const OrbRect rc = tip.GetRect();
  // Frame pieces are drawn in row order, so the first quad is the top-left 12 x 12 corner and the
  // ninth is the bottom-right one.
  EXPECT_TRUE((OrbRect{rc.left, rc.top, rc.left + 12, rc.top + 12}) == tip.m_vecQuads[0]);
  EXPECT_TRUE((OrbRect{rc.right - 12, rc.bottom - 12, rc.right, rc.bottom}) == tip.m_vecQuads[8]);
  // The stack tip is unregistered before it goes out of scope.
  m_pRoot->SetTipWindows(m_pTip.get(), m_pBind.get());
}

// Later windows are linked at the bottom of the root: the hidden message box
// (a higher layer) must not hold the tip below the windows shown before it.
TEST_F(TooltipTest, AShownTipLiesAboveTheWindowsOfLowerLayers) {
  CNetChkMsgBox box(m_Host, *m_pRoot, &m_Owner, nullptr);
  m_pTip->SetTipTextDefault("提示");
  m_pTip->ShowWnd(true);
  // A smaller index means nearer the root's first child, and the shown tip must come before the
  // owner.
  int nTip = -1, nOwner = -1, i = 0;
  for (COrbWnd* p = m_pRoot->GetFirstChild(); p; p = p->GetNextSibling(), ++i) {
    if (p == m_pTip.get()) nTip = i;
    if (p == &m_Owner) nOwner = i;
  }
  EXPECT_LT(nTip, nOwner);
  box.ShowMsg("x");
  // Showing the box moves it to the front of the root's child list.
  EXPECT_EQ(&box, m_pRoot->GetFirstChild());
}

TEST_F(TooltipTest, FollowsItsOwnerAndHidesWhenTheOwnerGoes) {
  m_pTip->SetTipTextDefault("提示");
  m_pTip->SetOwner(&m_Owner, 0);
  m_pTip->ShowWnd(true);
  m_Owner.SetWndRect({200, 100, 300, 130});
  Frame();
  EXPECT_EQ(200, m_pTip->GetRect().left);
  // 134 is the owner's new bottom of 130 plus the tip gap. The tip follows in the next frame
  // without being shown again.
  EXPECT_EQ(134, m_pTip->GetRect().top);

  m_Owner.ShowWnd(false);
  Frame();
  // Hiding the owner hides the tip at the next frame.
  EXPECT_FALSE(m_pTip->IsVisible());
}

TEST_F(TooltipTest, RightClickHidesTheOwnerOrElseTheTip) {
  m_pTip->SetTipTextDefault("提示");
  m_pTip->SetOwner(&m_Owner, 0);
  m_pTip->ShowWnd(true);
  Frame();
  const OrbRect rc = m_pTip->GetRect();
  // The click lands inside the tip. With an owner set it hides the owner, and the tip goes once a
  // frame sees that the owner is hidden.
  RightClick(rc.left + 20, rc.top + 3);
  EXPECT_FALSE(m_Owner.IsVisible());
  Frame();
  EXPECT_FALSE(m_pTip->IsVisible());

  m_pTip->SetOwner(nullptr, 0);
  m_pTip->SetTipTextDefault("没有主人的提示");
  m_pTip->ShowAt(300, 300, 542, 340);
  Frame();
  // With no owner, the same click hides the tip itself.
  RightClick(320, 303);
  EXPECT_FALSE(m_pTip->IsVisible());
}

}  // namespace
