// Scripted mouse sequences through the real root: hover, press and release,
// release outside, dragging, wheel bubbling, pop-ups and the cursor.
#include <algorithm>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"

namespace orbtest {
namespace {

using namespace platform;
using MouseTest = GuiTest;

TEST_F(MouseTest, MovesGoToTheWindowUnderTheMouseWithRelativeCoordinates) {
  ProbeWnd* box = Make("box", 100, 100, 200, 200);
  ProbeWnd* inner = Make("inner", 10, 10, 50, 50, box);
  // Coordinates are relative to the receiving window: (115, 120) on inner at (110, 110) gives
  // 5,10, and (170, 120) lies past inner's right edge at 160, so box gets 70,20.
  Mouse(Msg::kMouseMove, 115, 120);
  Mouse(Msg::kMouseMove, 170, 120);
  Mouse(Msg::kMouseMove, 5, 5);  // only the root is there
  EXPECT_EQ((Journal{"move inner 5,10", "move box 70,20"}), journal);
  EXPECT_EQ(root.get(), root->GetManager()->GetHoverWnd());
  // 159 is inner's last pixel (110 + 50 - 1), so inner becomes the hover window.
  Mouse(Msg::kMouseMove, 159, 159);
  EXPECT_EQ(inner, root->GetManager()->GetHoverWnd());
}

TEST_F(MouseTest, HitTestEdgesAreInclusiveLeftTopExclusiveRightBottom) {
  ProbeWnd* w = Make("w", 10, 10, 20, 20);
  struct Case {
    int x, y;
    bool hit;
  };
  // w covers 10 to 29 on each axis: 10 and 29 hit, while 9 and 30 miss.
  for (const Case& c : {Case{10, 10, true}, Case{29, 29, true}, Case{30, 10, false},
                        Case{10, 30, false}, Case{9, 15, false}}) {
    EXPECT_EQ(c.hit, w->HitTest(c.x, c.y)) << c.x << "," << c.y;
  }
  // The three checks show that the hit area then starts at 15 and stops before 20 on both axes.
  w->SetHitRect(5, 5, 10, 10);
  EXPECT_FALSE(w->HitTest(10, 10));
  EXPECT_TRUE(w->HitTest(15, 15));
  EXPECT_FALSE(w->HitTest(20, 20));
}

TEST_F(MouseTest, ClipToParentLimitsHitsAndChildrenOutsideTheirParentStillHit) {
  ProbeWnd* box = Make("box", 100, 100, 50, 50);
  ProbeWnd* outside = Make("outside", 60, 0, 20, 20, box);
  // Box spans 100 to 149, and both children lie past its right edge at x 160; only the clip style
  // makes the one outside miss.
  ProbeWnd* clipped = Make("clipped", 60, 30, 20, 20, box, WS_ORB_CLIP_TO_PARENT);
  EXPECT_TRUE(outside->HitTest(165, 105));
  EXPECT_FALSE(clipped->HitTest(165, 135));
  Mouse(Msg::kLButtonDown, 165, 105, Mk::kLButton);
  // The press at (165, 105) lands on outside at (160, 100), giving 5,5.
  EXPECT_EQ("ldown outside 5,5", journal.back());
}

TEST_F(MouseTest, PressAndReleaseOnOneWindowCaptureAndReleaseIt) {
  ProbeWnd* b = Make("b", 10, 10, 40, 20);
  COrbMouseMsgProc& mouse = root->GetManager()->GetMouseMsgProc();
  Mouse(Msg::kLButtonDown, 20, 15, Mk::kLButton);
  EXPECT_EQ(b, mouse.GetPressed());
  EXPECT_TRUE(b->GetProperty().m_bPressed);
  // The grab offset is the press x minus the window's left: 20 - 10 = 10.
  EXPECT_EQ(10, b->GetProperty().m_nDragGrabX);
  Mouse(Msg::kLButtonUp, 20, 15);
  EXPECT_EQ((Journal{"ldown b 10,5", "lup b 10,5"}), journal);
  EXPECT_EQ(nullptr, mouse.GetPressed());
  EXPECT_FALSE(b->GetProperty().m_bPressed);
  // The last-pressed window is kept after the release clears the pressed one.
  EXPECT_EQ(b, mouse.GetLastPressed());
}

TEST_F(MouseTest, ReleaseOutsideGoesToTheWindowUnderTheMouse) {
  Make("b", 10, 10, 40, 20);
  Make("other", 100, 10, 40, 20);
  Mouse(Msg::kLButtonDown, 20, 15, Mk::kLButton);
  Mouse(Msg::kLButtonUp, 110, 15);
  // The release goes to the window under the mouse, not to the pressed one: 110 - 100 = 10.
  EXPECT_EQ((Journal{"ldown b 10,5", "lup other 10,5"}), journal);
}

TEST_F(MouseTest, ClientPositionsAreDividedByTheScaleAndClampedIntoTheRoot) {
  Make("w", 0, 0, 640, 520);
  // Positions are divided by the scale: 101 / 2 = 50.5 shows as 51 and 100 / 0.5 = 200. 5000 is
  // clamped to the root's last pixel, 639 and 519.
  root->GetManager()->SetScale(2.0f, 0.5f);
  Mouse(Msg::kMouseMove, 101, 100);
  Mouse(Msg::kMouseMove, 5000, 5000);
  EXPECT_EQ((Journal{"move w 51,200", "move w 639,519"}), journal);
}

TEST_F(MouseTest, DraggingAPanelMovesItWithItsChildrenAndReportsTheDrop) {
  ProbeWnd* box = Make("box", 0, 0, 640, 520);
  ProbeWnd* panel = Make("panel", 20, 20, 100, 100, box);
  ProbeWnd* knob = Make("knob", 10, 10, 10, 10, panel);
  panel->SetMovable(true);
  box->SetNotifyHover(true);
  COrbMouseMsgProc& mouse = root->GetManager()->GetMouseMsgProc();
  Mouse(Msg::kLButtonDown, 50, 50, Mk::kLButton);
  Mouse(Msg::kMouseMove, 51, 50, Mk::kLButton);  // one pixel: the drag starts
  journal.clear();
  // The panel moves by the offset from the press point: (61 - 50, 55 - 50) = (11, 5), so 20
  // becomes 31 and 25. Knob moves with it from 30 to 41, and keys stay disabled during the drag.
  Mouse(Msg::kMouseMove, 61, 55, Mk::kLButton);
  EXPECT_EQ(MOUSE_STATE_DRAG, mouse.GetState());
  EXPECT_FALSE(root->GetManager()->GetKeyMsgProc().GetKeysEnabled());
  EXPECT_EQ(31, panel->GetRect().left);
  EXPECT_EQ(25, panel->GetRect().top);
  EXPECT_EQ(41, knob->GetRect().left);
  // The 7 passed with the release appears in both drop events, 528 and 530.
  Mouse(Msg::kLButtonUp, 61, 55, 7);
  const Journal expected{"dragbegin panel", "notify box <- panel 528 7,0",
                         "notify box <- panel 530 7,0", "dragend panel"};
  EXPECT_EQ(expected, journal);
  // After the drop, moves no longer move the panel and keys are enabled again.
  Mouse(Msg::kMouseMove, 70, 70);
  EXPECT_EQ(MOUSE_STATE_NORMAL, mouse.GetState());
  EXPECT_TRUE(root->GetManager()->GetKeyMsgProc().GetKeysEnabled());
  EXPECT_EQ(31, panel->GetRect().left) << "no movement after the drag";
}

TEST_F(MouseTest, AMoveWithoutTheButtonEndsADrag) {
  ProbeWnd* box = Make("box", 0, 0, 640, 520);
  Make("panel", 20, 20, 100, 100, box)->SetMovable(true);
  Mouse(Msg::kLButtonDown, 50, 50, Mk::kLButton);
  Mouse(Msg::kMouseMove, 52, 50, Mk::kLButton);
  Mouse(Msg::kMouseMove, 53, 50, Mk::kLButton);
  // A move whose button flags are 0 ends the drag and clears the pressed window.
  Mouse(Msg::kMouseMove, 54, 50, 0);
  EXPECT_EQ("dragend panel", journal.back());
  EXPECT_EQ(nullptr, root->GetManager()->GetMouseMsgProc().GetPressed());
}

// A window not marked movable stays where the layout put it: a press that
// wobbles on it never starts a drag, and the release still reaches it.
TEST_F(MouseTest, AWindowThatIsNotMovableStaysAndItsPressEndsInARelease) {
  ProbeWnd* box = Make("box", 0, 0, 640, 520);
  ProbeWnd* panel = Make("panel", 20, 20, 100, 100, box);
  COrbMouseMsgProc& mouse = root->GetManager()->GetMouseMsgProc();
  struct Wobble {
    const char* szName;
    int dx, dy;
  };
  const Wobble wobbles[] = {{"two pixels", 2, 2}, {"far", 60, 40}, {"back again", 0, 0}};
  for (const Wobble& w : wobbles) {
    SCOPED_TRACE(w.szName);
    journal.clear();
    Mouse(Msg::kLButtonDown, 50, 50, Mk::kLButton);
    Mouse(Msg::kMouseMove, 52, 51, Mk::kLButton);
    // Without the movable flag the state stays normal and the rect is unchanged. The release
    // reaches the panel at 50 + dx - 20 = 30 + dx.
    Mouse(Msg::kMouseMove, 50 + w.dx, 50 + w.dy, Mk::kLButton);
    EXPECT_EQ(MOUSE_STATE_NORMAL, mouse.GetState());
    Mouse(Msg::kLButtonUp, 50 + w.dx, 50 + w.dy);
    EXPECT_EQ((OrbRect{20, 20, 120, 120}), panel->GetRect());
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "dragbegin panel") == journal.end());
    EXPECT_EQ("lup panel " + std::to_string(30 + w.dx) + "," + std::to_string(30 + w.dy),
              journal.back());
  }
}

TEST_F(MouseTest, WheelBubblesUpUntilAWindowTakesIt) {
  ProbeWnd* outer = Make("outer", 0, 0, 300, 300);
  ProbeWnd* mid = Make("mid", 10, 10, 200, 200, outer);
  Make("leaf", 10, 10, 50, 50, mid);
  // The wheel goes to the hover window, leaf, under the move at (30, 30), and bubbles up; mid
  // takes it, so outer never sees it. The logged position is the move's, not the 900,900 in
  // lParam.
  mid->m_bTakeWheel = true;
  Mouse(Msg::kMouseMove, 30, 30);
  journal.clear();
  Send(Msg::kMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16,
       MakeLParam(900, 900));
  EXPECT_EQ((Journal{"wheel -120 leaf 30,30", "wheel -120 mid 30,30"}), journal);
  mid->m_bTakeWheel = false;
  journal.clear();
  Send(Msg::kMouseWheel, 120u << 16, 0);
  // With mid not taking it, the wheel passes leaf, mid and outer, giving three lines, and ends at
  // the root.
  EXPECT_EQ(3u, journal.size());
  EXPECT_TRUE(root->GotWheel()) << "the wheel reached the root at last";
}

TEST_F(MouseTest, AModalPopupTakesClicksMeantForWindowsBehindIt) {
  Make("behind", 0, 0, 100, 100);
  ProbeWnd* pop = Make("pop", 200, 200, 100, 100, nullptr, WS_ORB_POPUP);
  // A press outside the modal pop-up still goes to it with the position (50, 60) as given, and no
  // hover window is set. A press inside it is made relative: (210 - 200, 220 - 200).
  Mouse(Msg::kLButtonDown, 50, 60, Mk::kLButton);
  Mouse(Msg::kLButtonUp, 50, 60);
  EXPECT_EQ((Journal{"ldown pop 50,60", "lup pop 50,60"}), journal);
  EXPECT_EQ(nullptr, root->GetManager()->GetHoverWnd());
  journal.clear();
  Mouse(Msg::kLButtonDown, 210, 220, Mk::kLButton);
  EXPECT_EQ((Journal{"ldown pop 10,20"}), journal);
  EXPECT_EQ(pop, root->GetManager()->GetMouseMsgProc().GetPressed());
}

class ModelessPopup : public ProbeWnd {
 public:
  using ProbeWnd::ProbeWnd;
  // A nonzero IsModeless lets a press outside the pop-up reach the window behind it.
  int IsModeless() override { return 1; }
};

TEST_F(MouseTest, AModelessPopupLetsClicksThrough) {
  Make("behind", 0, 0, 100, 100);
  ModelessPopup pop(&journal);
  ASSERT_EQ(0, pop.Create("", WS_ORB_POPUP, 200, 200, 100, 100, root.get()));
  journal.clear();
  Mouse(Msg::kLButtonDown, 50, 60, Mk::kLButton);
  EXPECT_EQ((Journal{"ldown behind 50,60"}), journal);
}

class SelfDestroyingWnd : public ProbeWnd {
 public:
  using ProbeWnd::ProbeWnd;
  // Destroys the window in its own press handler, so the dispatcher must drop it as the pressed
  // window.
  void OnLButtonDown(unsigned, int, int) override { Destroy(); }
};

TEST_F(MouseTest, AWindowDestroyedByItsOwnHandlerIsForgotten) {
  ProbeWnd* box = Make("box", 0, 0, 300, 300, nullptr, WS_ORB_FORWARD);
  SelfDestroyingWnd w(&journal);
  ASSERT_EQ(0, w.Create("", 0, 10, 10, 20, 20, box));
  journal.clear();
  Mouse(Msg::kLButtonDown, 15, 15, Mk::kLButton);
  EXPECT_FALSE(w.IsCreated());
  EXPECT_EQ(nullptr, root->GetManager()->GetMouseMsgProc().GetPressed());
  for (const std::string& line : journal)
    EXPECT_EQ(std::string::npos, line.find("notify")) << "no forward event for a window that is gone";
  // With w gone, the release lands on box under it.
  Mouse(Msg::kLButtonUp, 15, 15);
  EXPECT_EQ("lup box 15,15", journal.back());
}

TEST_F(MouseTest, ForwardStyleReportsEveryChildMessageAsEventOne) {
  ProbeWnd* box = Make("box", 0, 0, 300, 300, nullptr, WS_ORB_FORWARD);
  Make("kid", 10, 10, 20, 20, box);
  Mouse(Msg::kRButtonDown, 15, 15, Mk::kRButton);
  // The forward style makes box get event 1 for the child's right press, carrying the message
  // number 516 and the flag 2 as its two values.
  EXPECT_EQ((Journal{"rdown kid 5,5", "notify box <- kid 1 516,2"}), journal);
}

TEST_F(MouseTest, HitDisabledWindowsAreNeverTargets) {
  Make("box", 0, 0, 300, 300);
  ProbeWnd* ghost = Make("ghost", 10, 10, 20, 20, static_cast<ProbeWnd*>(root->FindChild("box")));
  // The ghost is skipped as a target, so the press goes to box under it, unchanged at 15,15 since
  // box sits at the origin.
  ghost->SetHitEnabled(false);
  Mouse(Msg::kLButtonDown, 15, 15, Mk::kLButton);
  EXPECT_EQ("ldown box 15,15", journal.back());
}

}  // namespace
}  // namespace orbtest
