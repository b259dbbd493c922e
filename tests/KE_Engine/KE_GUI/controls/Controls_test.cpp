// The sample layout (one window of each control) built through the real root
// and driven with window messages, on a clock the test moves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KE_Engine/KE_GUI/layout/LayoutRootFixture.h"
#include "KE_GUI/controls/CDecorateWnd.h"
#include "KE_GUI/controls/CDecorateWndNine.h"
#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/controls/COrbCheckButton.h"
#include "KE_GUI/controls/COrbProgress.h"
#include "KE_GUI/controls/COrbScrollBar.h"
#include "KE_GUI/controls/COrbTickSource.h"

namespace {

using namespace OrbGui;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
namespace Msg = platform::Msg;
namespace Msg = platform::Msg;
namespace Msg = platform::Msg;

// The controls read time through COrbTickSource, which SetUp points at FakeNow, so g_uNow is the
// only clock the tests see, and it moves only when a test adds to it.
uint32_t g_uNow = 0;
uint32_t FakeNow() { return g_uNow; }

std::string SampleSource() {
  // Reads the whole sample layout from the source tree. A missing file gives an empty string,
  // Build then yields no window, and the ASSERT in SetUp stops the test.
  std::ifstream in(std::string(KORU_SOURCE_DIR) + "/assets/layouts/ControlSample.layout");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ControlsTest : public LayoutRootFixture {
 protected:
  void SetUp() override {
    LayoutRootFixture::SetUp();
    g_uNow = 10000;
    // Set before Build, so every control of the sample is created already reading the fake clock.
    COrbTickSource::SetSource(&FakeNow);
    WriteLayouts({SampleSource()});
    MakeRoot(640, 520);
    // Whatever the build writes to stderr is taken and thrown away on the next line, so the test
    // output holds only the checks.
    CaptureStderr();  // the sample's pictures cannot be had without a renderer
    wnd = Build("ControlSample");
    GetCapturedStderr();
    ASSERT_NE(nullptr, wnd);
    // Clears what creation reported, so each test's journal starts with its own input.
    journal.clear();
  }
  void TearDown() override {
    // Unhooks FakeNow before the fixture is torn down, so no later test reads this test's g_uNow.
    COrbTickSource::SetSource(nullptr);
    LayoutRootFixture::TearDown();
  }

  // Press and release happen at one point with no clock move between them. Two Clicks in a row
  // therefore fall at the same time unless the test adds to g_uNow.
  void Click(int x, int y) {
    Mouse(Msg::kLButtonDown, x, y);
    Mouse(Msg::kLButtonUp, x, y);
  }
  // One frame after the clock moved on by nMs.
  void Frame(uint32_t uMs) {
    // The clock moves before Render, so the frame sees the new time; Frame(0) redraws without time
    // passing.
    g_uNow += uMs;
    root->Render();
  }
  template <class T>
  T* Find(const char* szName, COrbWnd* pParent = nullptr) {
    // Null when the name is missing or the window is of another class, which the tests catch with
    // ASSERT_NE.
    return dynamic_cast<T*>((pParent ? pParent : wnd)->FindChild(szName));
  }

  orbtest::ProbeWnd* wnd = nullptr;
};

TEST_F(ControlsTest, ButtonPressAndReleaseOverItIsAClick) {
  // A journal line reads the sender, the event number, then wParam,lParam. Here the press sends
  // 516 and the release 513, both with the point 30,30.
  Click(30, 30);
  EXPECT_EQ((orbtest::Journal{"notify ControlSample <- button 516 30,30",
                              "notify ControlSample <- button 513 30,30"}),
            journal);
}

// A hand that wobbles while it presses still clicks, and the button stays in
// its place, however far the mouse went before it came back over it.
TEST_F(ControlsTest, APressThatWobblesAndEndsOverTheButtonIsAClick) {
  COrbWnd* pButton = wnd->FindChild("button");
  ASSERT_NE(nullptr, pButton);
  const OrbRect rcButton = pButton->GetRect();
  struct Wobble {
    const char* szName;
    std::vector<OrbPoint> vecPath;  // moves with the button held; the last is the release
  };
  // Each path ends over the button; the third one first leaves it for 150,30 and then comes back.
  const Wobble wobbles[] = {
      {"two pixels", {{32, 32}}},
      {"there and back", {{31, 30}, {33, 31}, {30, 30}}},
      {"out and back over it", {{150, 30}, {31, 31}}},
  };
  for (const Wobble& w : wobbles) {
    SCOPED_TRACE(w.szName);
    journal.clear();
    // Spaces each pass a second from the one before, as clicks closer than the interval are
    // dropped (see ClicksCloserThanTheIntervalAreDropped).
    g_uNow += 1000;
    Mouse(Msg::kLButtonDown, 30, 30);
    // Flag 1 is Mk::kLButton, so every move is made with the button held.
    for (const OrbPoint& pt : w.vecPath) Mouse(Msg::kMouseMove, pt.x, pt.y, 1);
    Mouse(Msg::kLButtonUp, w.vecPath.back().x, w.vecPath.back().y);
    EXPECT_EQ(rcButton, pButton->GetRect());
    const std::string strClick = "notify ControlSample <- button 513 " +
                                 std::to_string(w.vecPath.back().x) + "," +
                                 std::to_string(w.vecPath.back().y);
    // Only the last entry is checked: the 513 notification carries the release point, not the
    // press point.
    EXPECT_EQ(strClick, journal.back());
  }
}

TEST_F(ControlsTest, ReleaseOutsideTheButtonIsNoClick) {
  Mouse(Msg::kLButtonDown, 30, 30);
  Mouse(Msg::kMouseMove, 150, 30, 1);
  // The press at 30,30 was over the button and the release at 150,30 is not; the loop then checks
  // that no 513 entry exists.
  Mouse(Msg::kLButtonUp, 150, 30);
  for (const std::string& s : journal) EXPECT_EQ(std::string::npos, s.find(" 513 ")) << s;
  EXPECT_EQ("notify ControlSample <- button 516 30,30", journal.front());
}

// Three clicks fall at 0, 200 and 600 ms: the second is dropped and the third counts, giving 2.
TEST_F(ControlsTest, ClicksCloserThanTheIntervalAreDropped) {
  Click(30, 30);
  g_uNow += 200;
  Click(30, 30);
  g_uNow += 400;  // 600 ms after the first
  Click(30, 30);
  int nClicks = 0;
  for (const std::string& s : journal) nClicks += s.find(" 513 ") != std::string::npos;
  EXPECT_EQ(2, nClicks);
}

TEST_F(ControlsTest, AHeldButtonRepeatsEvery50AndHoldsEvery100Ms) {
  Mouse(Msg::kLButtonDown, 30, 30);
  // Drops the press notification, so only what the frames produce is compared.
  journal.clear();
  Frame(50);
  Frame(50);
  // The frames fall 50, 100 and 120 ms after the press; by then the journal holds two 520 entries
  // and one 514.
  Frame(20);
  EXPECT_EQ((orbtest::Journal{"notify ControlSample <- button 520 30,30",
                              "notify ControlSample <- button 520 30,30",
                              "notify ControlSample <- button 514 30,30"}),
            journal);
  Mouse(Msg::kLButtonUp, 30, 30);
  journal.clear();
  // After the release, a 200 ms frame adds nothing.
  Frame(200);
  EXPECT_TRUE(journal.empty()) << "released";
}

TEST_F(ControlsTest, ADisabledButtonSendsNothingAndACountdownKeepsItDisabled) {
  auto* pButton = Find<COrbButton>("button");
  ASSERT_NE(nullptr, pButton);
  // A 2500 ms countdown disables the button, and the SetEnable(true) right after it has no effect
  // while the countdown runs.
  pButton->StartCountdown(2500);
  pButton->SetEnable(true);
  EXPECT_FALSE(pButton->IsEnabled()) << "SetEnable is ignored during a countdown";
  Click(30, 30);
  EXPECT_TRUE(journal.empty());
  // After 100 ms, 2400 ms remain and the caption shows 3; after 1600 ms, 900 ms remain and it
  // shows 1. That is the remaining whole seconds rounded up.
  Frame(100);
  EXPECT_EQ(IMG_DISABLED, pButton->GetLastDrawnSet());
  EXPECT_STREQ("确定(3)", pButton->GetText());
  Frame(1500);
  EXPECT_STREQ("确定(1)", pButton->GetText());
  // At 2600 ms the countdown is over: the button is enabled again and its caption drops the count.
  Frame(1000);
  EXPECT_TRUE(pButton->IsEnabled());
  EXPECT_STREQ("确定", pButton->GetText());
  Click(30, 30);
  // The two entries are the press and release notifications of one click.
  EXPECT_EQ(2u, journal.size());
}

TEST_F(ControlsTest, CheckBoxTogglesAndRadioButtonsFormAGroupById) {
  auto* pCheck = Find<COrbCheckButton>("check");
  COrbWnd* pPanel = wnd->FindChild("panel");
  ASSERT_NE(nullptr, pPanel);
  auto* pA = Find<COrbCheckButton>("radioA", pPanel);
  auto* pB = Find<COrbCheckButton>("radioB", pPanel);
  ASSERT_TRUE(pCheck && pA && pB);
  EXPECT_TRUE(pCheck->IsType(WT_BUTTON));
  EXPECT_TRUE(pCheck->IsType(WT_CHECK_BUTTON));

  // The check box at 30,65 flips on each click.
  Click(30, 65);
  EXPECT_TRUE(pCheck->GetCheck());
  EXPECT_EQ("notify ControlSample <- check 513 30,65", journal.back());
  Click(30, 65);
  EXPECT_FALSE(pCheck->GetCheck());

  // radioA lies inside the panel, yet its notification reaches ControlSample.
  Click(220, 35);
  EXPECT_TRUE(pA->GetCheck());
  EXPECT_EQ("notify ControlSample <- radioA 513 220,35", journal.back()) << "through the panel";
  // Checking radioB clears radioA, as the two share an id.
  Click(220, 65);
  EXPECT_TRUE(pB->GetCheck());
  EXPECT_FALSE(pA->GetCheck());

  // Without an id (-1) a radio button leaves its siblings alone.
  pA->GetProperty().m_uID = 0xFFFFFFFFu;
  pB->GetProperty().m_uID = 0xFFFFFFFFu;
  // With both ids at 0xFFFFFFFF, the -1 of the comment above, checking A leaves B checked.
  pA->SetCheck(true);
  EXPECT_TRUE(pA->GetCheck());
  EXPECT_TRUE(pB->GetCheck());
}

TEST_F(ControlsTest, ProgressFillsItsFractionWithAtLeastOnePixel) {
  auto* pBar = Find<COrbProgress>("progress");
  ASSERT_NE(nullptr, pBar);
  const OrbRect rcBox = pBar->GetRect();
  struct Case {
    float fValue, fMax;
    int nFilled;
  };
  // Each case fills part of the 200-pixel box: 0.5 of 1 gives 100, 0.001 still gives 1 pixel, and
  // 0 gives none. 2 of 1 stops at the full 200, a zero maximum gives 0, and 99 of 100 gives 198.
  for (const Case& c : std::vector<Case>{{0.5f, 1.f, 100}, {0.001f, 1.f, 1}, {0.f, 1.f, 0},
                                         {2.f, 1.f, 200}, {1.f, 0.f, 0}, {99.f, 100.f, 198}}) {
    pBar->SetRange(c.fMax);
    pBar->SetPos(c.fValue);
    const OrbRect rc = pBar->GetFilledRect();
    EXPECT_EQ(rcBox.left, rc.left);
    EXPECT_EQ(c.nFilled, rc.Width()) << c.fValue << "/" << c.fMax;
  }
  // Set vertical, the 12-pixel box fills from its bottom edge: half gives 6 pixels, and 0.01 still
  // gives 1.
  pBar->SetVertical(true);
  pBar->SetRange(1.f);
  pBar->SetPos(0.5f);
  const OrbRect rcVertical = pBar->GetFilledRect();
  EXPECT_EQ(6, rcVertical.Height());
  EXPECT_EQ(rcBox.top + 12, rcVertical.bottom) << "filled from the bottom";
  pBar->SetPos(0.01f);
  EXPECT_EQ(1, pBar->GetFilledRect().Height());
}

TEST_F(ControlsTest, ScrollBarClampsPlacesTheThumbAndTakesTheWheel) {
  auto* pBar = Find<COrbScrollBar>("scroll");
  ASSERT_NE(nullptr, pBar);
  // Track from 166 (below the up button) to 254 (the down button); thumb 20.
  pBar->SetRange(10);
  // A page of 20 on a range of 10 is cut to 10, and position 5 is cut to 0, the only place left,
  // so the thumb sits at the top of the track.
  pBar->SetPage(20);
  pBar->SetPos(5, false);
  EXPECT_EQ(10.f, pBar->GetPage());
  EXPECT_EQ(0.f, pBar->GetPos());
  EXPECT_EQ(166, pBar->GetThumb()->GetRect().top);

  pBar->SetRange(100);
  pBar->SetPage(20);
  // The 88-pixel track less the 20-pixel thumb leaves 68 pixels; position 40 of the 80 reachable
  // places the thumb 34 down.
  pBar->SetPos(40, false);
  EXPECT_EQ(166 + 34, pBar->GetThumb()->GetRect().top) << "half of the 68 free pixels";
  // Any position beyond range minus page stops at 80, which puts the thumb at 166 + 68 = 234.
  pBar->SetPos(1000, false);
  EXPECT_EQ(80.f, pBar->GetPos());
  EXPECT_EQ(234, pBar->GetThumb()->GetRect().top);

  pBar->SetPage(35);
  pBar->SetPos(10, false);
  journal.clear();
  // The move puts the mouse over the bar; the wheel message after it carries no point (lParam 0).
  Mouse(Msg::kMouseMove, 378, 240);
  journal.clear();
  // The delta -120 goes in the high word of wParam, as Win32 packs it, and one notch moves the
  // position from 10 to 13.
  root->MsgProc(platform::Msg::kMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16,
                0);
  EXPECT_EQ(13.f, pBar->GetPos()) << "3 per notch, down for a negative delta";
  EXPECT_EQ("notify ControlSample <- scroll 769 0,13", journal.back());

  journal.clear();
  // 158 lies on the up button, above the track that starts at 166; one click moves the position
  // down by 1.
  Click(378, 158);  // the up button
  EXPECT_EQ(12.f, pBar->GetPos());
  EXPECT_EQ("notify ControlSample <- scroll 770 2,13", journal.back());
}

TEST_F(ControlsTest, ButtonLooksFollowTheMouseBlinkAndOverlay) {
  auto* pButton = Find<COrbButton>("button");
  ASSERT_NE(nullptr, pButton);
  // Frame(0) draws without time passing, so only the mouse decides which image set was drawn last.
  Frame(0);
  EXPECT_EQ(IMG_NORMAL, pButton->GetLastDrawnSet());
  Mouse(Msg::kMouseMove, 30, 30);
  Frame(0);
  EXPECT_EQ(IMG_HOVER, pButton->GetLastDrawnSet());
  Mouse(Msg::kLButtonDown, 30, 30);
  Frame(0);
  EXPECT_EQ(IMG_PRESSED, pButton->GetLastDrawnSet());
  Mouse(Msg::kLButtonUp, 30, 30);
  // Releases and moves off the button, so the normal look is back before the blink starts.
  Mouse(Msg::kMouseMove, 150, 150);
  // A blink draws the normal look and then the hover look over it.
  pButton->SetBlink(200, 1000);
  // 50 ms into the blink, the hover look is the last set drawn; 1000 ms later the blink is over.
  Frame(50);
  EXPECT_EQ(IMG_HOVER, pButton->GetLastDrawnSet());
  Frame(1000);
  EXPECT_EQ(IMG_NORMAL, pButton->GetLastDrawnSet()) << "blink over";
  // Once the overlay set has a piece, it is drawn last, over the other looks.
  pButton->GetImageSet({1, IMG_OVERLAY})->m_vecPieces.resize(1);
  Frame(0);
  EXPECT_EQ(IMG_OVERLAY, pButton->GetLastDrawnSet());
  // The disabled look wins even over the overlay.
  pButton->SetEnable(false);
  Frame(0);
  EXPECT_EQ(IMG_DISABLED, pButton->GetLastDrawnSet());
}

TEST_F(ControlsTest, DraggingTheThumbSetsThePositionAlongTheTrack) {
  auto* pBar = Find<COrbScrollBar>("scroll");
  ASSERT_NE(nullptr, pBar);
  // The thumb starts at 166..186, with position 0.
  pBar->SetRange(100);
  pBar->SetPage(20);
  pBar->SetPos(0, false);
  // Grab the thumb (166..186) in its middle and move it down by 34 of the 68
  // free pixels.
  Mouse(Msg::kLButtonDown, 378, 176);
  // Two held moves, 1 pixel and then to 210, put the mouse 34 below the press. The thumb top goes
  // from 166 to 200, and the position to 34 / 68 of 80 = 40.
  Mouse(Msg::kMouseMove, 378, 177, 1);
  Mouse(Msg::kMouseMove, 378, 210, 1);
  Mouse(Msg::kLButtonUp, 378, 210);
  EXPECT_EQ(40.f, pBar->GetPos());
  EXPECT_EQ(200, pBar->GetThumb()->GetRect().top);
  bool bThumbUse = false;
  // At least one 770 notification with wParam 4 must have come during the drag.
  for (const std::string& s : journal) bThumbUse |= s.find("scroll 770 4,") != std::string::npos;
  EXPECT_TRUE(bThumbUse);
}

TEST_F(ControlsTest, AKeyOnACheckButtonIsReported) {
  auto* pCheck = Find<COrbCheckButton>("check");
  ASSERT_NE(nullptr, pCheck);
  // The key goes to the focused window, so the check box must hold the focus first.
  pCheck->SetFocus();
  // 32 is Vk::kSpace; the check box reports it as 544, with the key code as wParam and lParam 0.
  root->MsgProc(platform::Msg::kKeyDown, 32, 0);
  EXPECT_EQ("notify ControlSample <- check 544 32,0", journal.back());
}

TEST_F(ControlsTest, DecorationAndNameBoardFromTheSample) {
  auto* pFrame = Find<CDecorateWnd>("frame");
  ASSERT_NE(nullptr, pFrame);
  EXPECT_EQ("nine", pFrame->GetDecorationType());
  EXPECT_EQ("interface/netchk/panel/", pFrame->GetImageBase());
  const CImageSet* pSet = pFrame->GetImageSet({1, IMG_NORMAL});
  // The nine pieces follow the cell order of CellRects, row by row, so index 8 is the bottom-right
  // corner.
  ASSERT_EQ(9u, pSet->m_vecPieces.size());
  EXPECT_EQ("interface/netchk/panel/右下.tga", pSet->m_vecPieces[8].GetFile());
  COrbWnd* pBoard = wnd->FindChild("nameboard");
  ASSERT_NE(nullptr, pBoard);
  EXPECT_TRUE(pBoard->IsType(WT_NAME_BOARD));
  // The name board does not take mouse hits.
  EXPECT_FALSE(pBoard->GetHitEnabled());
}

}  // namespace

namespace {

TEST(DecorateNine, CornersKeepTheirSizeEdgesAndCentreStretch) {
  // 8 x 8 corners, 4-pixel edges (as the panel pieces), on a 100 x 60 window.
  const int w[9] = {8, 4, 8, 8, 4, 8, 8, 4, 8};
  // The sizes are per cell, row by row: corners are 8 x 8, and edge pieces are 4 across their thin
  // side.
  const int h[9] = {8, 8, 8, 4, 4, 4, 8, 8, 8};
  OrbGui::OrbRect rc[9];
  OrbGui::CDecorateWndNine::CellRects(w, h, 100, 60, rc);
  // The middle column spans 8..92 (100 - 8 - 8 = 84 wide) and the middle row 8..52 (60 - 8 - 8 =
  // 44 high); the corners stay 8 x 8.
  const OrbGui::OrbRect expected[9] = {
      {0, 0, 8, 8},   {8, 0, 92, 8},   {92, 0, 100, 8},
      {0, 8, 8, 52},  {8, 8, 92, 52},  {92, 8, 100, 52},
      {0, 52, 8, 60}, {8, 52, 92, 60}, {92, 52, 100, 60},
  };
  // kPieceFiles names the cell that fails.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(expected[i], rc[i]) << OrbGui::CDecorateWndNine::kPieceFiles[i];
  // A window smaller than its corners gets no centre.
  OrbGui::CDecorateWndNine::CellRects(w, h, 10, 10, rc);
  // Corners of 8 + 8 on a 10-pixel side leave no room, so the centre is 0 x 0.
  EXPECT_EQ(0, rc[4].Width());
  EXPECT_EQ(0, rc[4].Height());
}

}  // namespace
