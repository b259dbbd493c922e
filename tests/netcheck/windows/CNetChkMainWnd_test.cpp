/*
 * Tests the network-check main window as built from its layout, on a host that records what it is
 * asked to do. SetUp builds the window, sizes it to 640 x 520 and shows it. Each test then drives
 * it through SetProgress, SetContents, ShowAdvice, EnableUpload or raw mouse messages, and checks
 * child texts, visibility, the progress bar, the log and the host calls. OrderedHost writes each
 * program-side call down by name before passing it on, so a test can assert both which calls were
 * made and in what order. A parameterised suite covers what a stop click logs in old and new
 * engine modes, and a last test runs the window with no layout entry.
 */
#include "netcheck/windows/CNetChkMainWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/controls/COrbProgress.h"
#include "KE_Layout/COrbLayoutWriter.h"
#include "netcheck/windows/ToolWindowFixture.h"
#include "platform/window.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using OrbGui::COrbWnd;

// The fixture's recording host, also noting the order of the program-side
// calls.
class OrderedHost : public FakeToolHost {
 public:
  // The step is logged with the call, so a recheck shows up as "Start 0".
  void Start(int nStep) override {
    m_vecCalls.push_back("Start " + std::to_string(nStep));
    FakeToolHost::Start(nStep);
  }
  void StopCheck() override {
    m_vecCalls.push_back("StopCheck");
    FakeToolHost::StopCheck();
  }
  void DestroyProgramWindow() override {
    m_vecCalls.push_back("DestroyProgramWindow");
    FakeToolHost::DestroyProgramWindow();
  }
  void ShowReportWindow() override {
    m_vecCalls.push_back("ShowReportWindow");
    FakeToolHost::ShowReportWindow();
  }
  std::vector<std::string> m_vecCalls;
};

// Uses the base fixture's root and resources but gives the window its own OrderedHost with a fixed
// group and server name. The server line and the call list then belong to this window alone.
class MainWndTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    m_pHost = std::make_unique<OrderedHost>();
    // The message table is copied from the base host so Msg() and the window read the same texts.
    m_pHost->m_Resources = m_Host.m_Resources;
    m_pHost->m_Config.m_strGroupName = "电信大区";
    m_pHost->m_Config.m_strServerName = "一区";
    CaptureStderr();  // pictures cannot be had without a renderer
    m_pWnd = new CNetChkMainWnd(*m_pHost, *m_pRoot);  // the root deletes it
    m_strBuildOutput = GetCapturedStderr();
    // A fatal assertion in SetUp skips the test body, so no test runs on a window its layout could
    // not build.
    ASSERT_TRUE(m_pWnd->IsCreated());
    // Showing after the resize resets the state to 1 and starts the dot clock, and later tests
    // count on both.
    m_pWnd->Resize(640, 520);
    m_pWnd->ShowWnd(true);
  }

  COrbWnd* Child(const char* szName) { return m_pWnd->FindChild(szName); }
  std::string TextOf(const char* szName) { return Child(szName)->GetText(); }
  OrbGui::COrbProgress* Progress() {
    return static_cast<OrbGui::COrbProgress*>(Child("CheckingProgress"));
  }
  // Expected texts come from the window's own message table, so expectations follow the table
  // rather than fixed strings.
  const std::string& Msg(const char* szKey) { return m_pHost->m_Resources.GetMessage(szKey); }
  // The window takes its frame time from the host's m_uNowMs, so the clock is set before the frame
  // runs.
  void FrameAt(uint32_t uClockMs) {
    m_pHost->m_uNowMs = uClockMs;
    Frame();
  }
  // Sends a raw message to the root with the point packed into lParam and wParam 0, so hit testing
  // runs as for real input.
  void Mouse(unsigned uMsg, int x, int y) { m_pRoot->MsgProc(uMsg, 0, platform::MakeLParam(x, y)); }
  bool LogHas(const std::string& strGbk) const { return m_pFolder->LogHas(strGbk); }

  std::unique_ptr<OrderedHost> m_pHost;  // outlives the window: the root goes first
  CNetChkMainWnd* m_pWnd = nullptr;
  std::string m_strBuildOutput;
};

TEST_F(MainWndTest, BuiltHiddenFromItsLayoutUntilShownWithEveryFontRowFound) {
  // The stderr captured during construction must not contain the missing-child message, so every
  // child name the window looks up exists in the layout.
  EXPECT_EQ(std::string::npos, m_strBuildOutput.find(u8"找不到此子窗口")) << m_strBuildOutput;
  // Layer, hit style, size and visibility come from the constructor and SetUp. The server line
  // joins group and server with " - ", and state 1 is what showing sets.
  EXPECT_EQ(CNetChkMainWnd::kLayer, m_pWnd->GetLayer());
  EXPECT_TRUE(m_pWnd->GetStyle() & OrbGui::WS_ORB_HIT_MASK);
  EXPECT_EQ((OrbGui::OrbRect{0, 0, 640, 520}), m_pWnd->GetRect());
  EXPECT_TRUE(m_pWnd->IsVisible());
  EXPECT_EQ("电信大区 - 一区", TextOf("ServerInfoWnd"));
  EXPECT_EQ(1, m_pWnd->GetState());
  // The window stays where it is when its background is dragged.
  Mouse(platform::Msg::kLButtonDown, 300, 140);
  Mouse(platform::Msg::kMouseMove, 350, 190);
  Mouse(platform::Msg::kLButtonUp, 350, 190);
  EXPECT_EQ((OrbGui::OrbRect{0, 0, 640, 520}), m_pWnd->GetRect());
}

// One more dot each frame that comes 500 ms or more after the last step,
// never more than one a frame, and back to none after six.
TEST_F(MainWndTest, StateLineDotsFollowTheFrameClock) {
  // The clock is set before showing because ShowWnd starts the dot count from the host time. The
  // loop then walks kSteps in order.
  m_pHost->m_uNowMs = 1000;
  m_pWnd->ShowWnd(true);  // dots count from now
  const std::string& strChecking = Msg("Ntc_Chk_Ing0");
  ASSERT_FALSE(strChecking.empty());
  struct Step {
    uint32_t uClockMs;
    int nDots;
  };
  // Traced: 1499 is 499 ms after the start, too soon for a dot. 1999 is 499 ms after the dot added
  // at 1500, so the interval runs from the last added dot, not the last frame. 9400 is only 400 ms
  // after 9000. At 11000 a step from six dots goes back to none.
  const Step kSteps[] = {{1000, 0}, {1499, 0}, {1500, 1}, {1999, 1}, {2000, 2},
                         {9000, 3},  // a long pause still adds only one
                         {9400, 3}, {9500, 4}, {10000, 5}, {10500, 6}, {11000, 0},
                         {11500, 1}};
  for (const Step& step : kSteps) {
    FrameAt(step.uClockMs);
    EXPECT_EQ(step.nDots, m_pWnd->GetDotCount()) << step.uClockMs;
    EXPECT_EQ(strChecking + std::string(step.nDots, '.'), TextOf("PrgsInfoWnd")) << step.uClockMs;
  }
}

TEST_F(MainWndTest, DotsSurviveTheFrameClockWrapping) {
  m_pHost->m_uNowMs = 0xFFFFFF00u;
  m_pWnd->ShowWnd(true);
  // In unsigned 32-bit arithmetic, 0x100 minus 0xFFFFFF00 is 0x200, which is 512 ms. That is past
  // the 500 ms step, so one dot is expected.
  FrameAt(0x00000100u);  // 512 ms later across the wrap
  EXPECT_EQ(1, m_pWnd->GetDotCount());
}

TEST_F(MainWndTest, ProgressStatesDriveButtonsAndStateLine) {
  COrbWnd* pStop = Child("StopchkBtn");
  COrbWnd* pRecheck = Child("RechkBtn");
  struct Case {
    int nState;
    bool bStopVisible;
    bool bRecheckVisible;
    const char* szLineKey;  // null: empty line
  };
  // Each case builds on the one before. An unnamed state such as 3 or 7 is stored and empties the
  // line, but the buttons stay as the previous named state left them: 3 after Finished keeps
  // Recheck shown, and 7 after Running keeps Stop shown.
  const Case kCases[] = {
      {kProgressRunning, true, false, "Ntc_Chk_Ing0"},
      {kProgressFinished, false, true, "Ntc_Chk_Finish"},
      {3, false, true, nullptr},  // stored, buttons as they were
      {kProgressRunning, true, false, "Ntc_Chk_Ing0"},
      {7, true, false, nullptr},
      {kProgressStopped, false, true, "Ntc_Chk_Stop"},
  };
  for (const Case& c : kCases) {
    m_pWnd->SetProgress(1, 4, static_cast<NetChkProgressState>(c.nState));
    // A frame at clock 0 refreshes the line. Named states are matched only at the start of the
    // line, because the running line can end in dots.
    FrameAt(0);
    EXPECT_EQ(c.nState, m_pWnd->GetState());
    EXPECT_EQ(c.bStopVisible, pStop->IsVisible()) << c.nState;
    EXPECT_EQ(c.bRecheckVisible, pRecheck->IsVisible()) << c.nState;
    const std::string strLine = TextOf("PrgsInfoWnd");
    if (c.szLineKey)
      EXPECT_EQ(0u, strLine.find(Msg(c.szLineKey))) << c.nState;
    else
      EXPECT_EQ("", strLine) << c.nState;
  }
}

TEST_F(MainWndTest, ProgressValueNeverAboveTheTotal) {
  struct Case {
    int nCurrent, nTotal;
    float fPos;
  };
  // The range always equals the total, and the position is the current count clamped to it: 7 of 5
  // gives 5, 9 of 2 gives 2, and 3 of 200 stays 3.
  const Case kCases[] = {{2, 5, 2.f}, {7, 5, 5.f}, {5, 5, 5.f}, {3, 200, 3.f}, {9, 2, 2.f}};
  for (const Case& c : kCases) {
    m_pWnd->SetProgress(c.nCurrent, c.nTotal, kProgressRunning);
    EXPECT_EQ(static_cast<float>(c.nTotal), Progress()->GetRange());
    EXPECT_EQ(c.fPos, Progress()->GetPos()) << c.nCurrent << "/" << c.nTotal;
  }
  m_pWnd->SetProgress(7, 5, kProgressRunning);
  const OrbGui::OrbRect rcBar = Progress()->GetRect();
  const OrbGui::OrbRect rcFilled = Progress()->GetFilledRect();
  // With the position clamped to the range, the filled part ends at the bar's right edge.
  EXPECT_EQ(rcBar.right, rcFilled.right);  // a full bar
}

// The end of a run fills the bar whatever figures come with it: a
// one-command list ends as 0 of 0, and a list with nothing to do is done.
TEST_F(MainWndTest, AFinishedRunOrNothingToDoShowsAFullBar) {
  struct Case {
    int nCurrent, nTotal;
    NetChkProgressState eState;
  };
  const Case kCases[] = {{0, 0, kProgressFinished},
                         {2, 2, kProgressFinished},
                         {1, 3, kProgressFinished},
                         {0, 0, kProgressRunning}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.nCurrent) + "/" + std::to_string(c.nTotal) + " state " +
                 std::to_string(c.eState));
    // Resetting to 0 of 5 running first means a full bar seen next comes from the case itself, not
    // from the one before.
    m_pWnd->SetProgress(0, 5, kProgressRunning);
    m_pWnd->SetProgress(c.nCurrent, c.nTotal, c.eState);
    const OrbGui::OrbRect rcFilled = Progress()->GetFilledRect();
    EXPECT_FALSE(rcFilled.IsEmpty());
    EXPECT_EQ(Progress()->GetRect().right, rcFilled.right);
    EXPECT_EQ(c.eState, m_pWnd->GetState());
  }
}

TEST_F(MainWndTest, ContentsAndTheirTips) {
  // The last three arguments are the tips of the result, lag and loss panes in that order. An
  // empty string leaves the pane with no tip, and "#r" is stored unchanged.
  m_pWnd->SetContents("良好", "低 31毫秒", "低 0%", "丢包 0%#r延迟 31毫秒", "", "low");
  EXPECT_EQ("良好", TextOf("ResultContWnd"));
  EXPECT_EQ("低 31毫秒", TextOf("LagContWnd"));
  EXPECT_EQ("低 0%", TextOf("LossContWnd"));
  EXPECT_EQ("丢包 0%#r延迟 31毫秒", Child("ResultContWnd")->GetProperty().m_strTipText);
  EXPECT_EQ("", Child("LagContWnd")->GetProperty().m_strTipText);
  EXPECT_EQ("low", Child("LossContWnd")->GetProperty().m_strTipText);
  m_pWnd->SetCheckingInfo("正在跟踪路由");
  EXPECT_EQ("正在跟踪路由", TextOf("ChkingInfoWnd"));
  m_pWnd->EnableUpload(false);
  EXPECT_FALSE(Child("UploadRptBtn")->IsEnabled());
  m_pWnd->EnableUpload(true);
  EXPECT_TRUE(Child("UploadRptBtn")->IsEnabled());
}

TEST_F(MainWndTest, AdviceOfEachResultCode) {
  // Result codes 0 to 3 read message keys Ntc_Chk_CheckResult<n> and Ntc_Chk_RepairSuggest<n>. The
  // non-empty check keeps a table with both texts missing from passing as equal.
  for (int nLevel = 0; nLevel <= 3; ++nLevel) {
    m_pWnd->ShowAdvice(static_cast<NetChkResultCode>(nLevel));
    const std::string strLevel = std::to_string(nLevel);
    EXPECT_EQ(Msg(("Ntc_Chk_CheckResult" + strLevel).c_str()), TextOf("CheckResultWnd"));
    EXPECT_EQ(Msg(("Ntc_Chk_RepairSuggest" + strLevel).c_str()), TextOf("RepairSuggestWnd"));
    EXPECT_FALSE(TextOf("CheckResultWnd").empty());
  }
  // A level without texts shows empty texts.
  m_pWnd->ShowAdvice(static_cast<NetChkResultCode>(9));
  EXPECT_EQ("", TextOf("CheckResultWnd"));
  EXPECT_EQ("", TextOf("RepairSuggestWnd"));
}

TEST_F(MainWndTest, ShowingAgainEmptiesVerdictAndAdviceButNotThePanes) {
  m_pWnd->SetContents("良好", "低", "低", "", "", "");
  m_pWnd->ShowAdvice(kResultFair);
  m_pWnd->SetProgress(5, 5, kProgressFinished);
  // A second show without a hide in between sets state 1 and clears only the verdict and advice
  // texts.
  m_pWnd->ShowWnd(true);
  EXPECT_EQ(1, m_pWnd->GetState());
  EXPECT_EQ("", TextOf("CheckResultWnd"));
  EXPECT_EQ("", TextOf("RepairSuggestWnd"));
  EXPECT_EQ("良好", TextOf("ResultContWnd"));
  EXPECT_EQ("低", TextOf("LagContWnd"));
}

// The engine position at the stop click: mode, current step, and the log text expected after the
// common "[WL_WARNING] [M_Logic]" prefix.
struct StopCase {
  bool bNewMode;
  int nStep;
  const char* szLog;
};

// Serial contents "ping a", "ping b", "tracert c", two parallel groups.
const StopCase kStopCases[] = {
    {false, 0, "玩家手动终止检测，目前执行到第 0 条批处理，内容为 ping a"},
    {false, 2, "玩家手动终止检测，目前执行到第 2 条批处理，内容为 tracert c"},
    {false, 3, "玩家手动终止检测，目前执行到第 3 条批处理，内容为 "},  // past the list
    {true, 0, "玩家手动终止检测，目前执行到第 0 条批处理（并行）"},
    {true, 1, "玩家手动终止检测，目前执行到第 1 条批处理（并行）"},
    {true, 2, "玩家手动终止检测，目前执行到第 2 条批处理，内容为 ping a"},
    {true, 4, "玩家手动终止检测，目前执行到第 4 条批处理，内容为 tracert c"},
};

// Joins the main fixture to a StopCase parameter, giving one run per row of kStopCases.
class MainWndStopTest : public MainWndTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MainWndStopTest, StopLogsWhereTheEngineWasAndShowsStopped) {
  const StopCase& c = GetParam();
  // With two parallel groups, new-mode steps 0 and 1 log as parallel, and later steps index the
  // serial list at step minus 2: step 2 gives "ping a" and step 4 gives "tracert c". Old mode
  // indexes the list directly, and step 3, past its three entries, logs empty content.
  m_pHost->m_Position.m_bNewMode = c.bNewMode;
  m_pHost->m_Position.m_nCurrentStep = c.nStep;
  m_pHost->m_Position.m_nParallelGroupCount = 2;
  m_pHost->m_Position.m_vecSerialContents = {"ping a", "ping b", "tracert c"};
  // Panes and tips are filled first so the test can see the stop overwrite the texts and clear the
  // tips.
  m_pWnd->SetProgress(c.nStep, 5, kProgressRunning);
  m_pWnd->SetContents("良好", "低", "低", "tip", "tip", "tip");

  ClickOn(Child("StopchkBtn"));

  EXPECT_TRUE(LogHas(std::string("[WL_WARNING] [M_Logic]") + c.szLog)) << m_pFolder->LogText();
  const std::string& strStopped = Msg("Ntc_Chk_Stop_PrgsInfo");
  EXPECT_EQ(strStopped, TextOf("ChkingInfoWnd"));
  for (const char* szPane : {"ResultContWnd", "LagContWnd", "LossContWnd"}) {
    EXPECT_EQ(strStopped, TextOf(szPane));
    EXPECT_EQ("", Child(szPane)->GetProperty().m_strTipText);
  }
  // After the stop the state is 0 and the bar keeps its range of 5, with the step clamped to 5 as
  // its position. StopCheck is the only host call, with no Start and no window teardown.
  EXPECT_EQ(0, m_pWnd->GetState());
  EXPECT_EQ(5.f, Progress()->GetRange());
  EXPECT_EQ(static_cast<float>(std::min(c.nStep, 5)), Progress()->GetPos());
  EXPECT_FALSE(Child("StopchkBtn")->IsVisible());
  EXPECT_TRUE(Child("RechkBtn")->IsVisible());
  EXPECT_EQ(std::vector<std::string>{"StopCheck"}, m_pHost->m_vecCalls);
}

INSTANTIATE_TEST_SUITE_P(OldAndNewMode, MainWndStopTest, ::testing::ValuesIn(kStopCases));

TEST_F(MainWndTest, CloseStopsTheCheckBeforeTheProgramWindowGoes) {
  ClickOn(Child("CloseBtn"));
  // The check is stopped while the program window still exists, which is why StopCheck must come
  // first in the list.
  EXPECT_EQ((std::vector<std::string>{"StopCheck", "DestroyProgramWindow"}), m_pHost->m_vecCalls);
  EXPECT_TRUE(LogHas("[WL_WARNING] [M_Logic]玩家点关闭按钮退出工具！"));
}

TEST_F(MainWndTest, RecheckEmptiesTheVerdictAndStartsAtTheFirstCommand) {
  m_pWnd->ShowAdvice(kResultPoor);
  m_pWnd->SetProgress(3, 3, kProgressFinished);
  ClickOn(Child("RechkBtn"));
  // Recheck restarts from step 0 and clears verdict and advice even after a finished run.
  EXPECT_EQ(std::vector<std::string>{"Start 0"}, m_pHost->m_vecCalls);
  EXPECT_TRUE(LogHas("[WL_WARNING] [M_Logic]玩家重新检测了！！"));
  EXPECT_EQ("", TextOf("CheckResultWnd"));
  EXPECT_EQ("", TextOf("RepairSuggestWnd"));
}

// Nothing in the main window is meant to be dragged: a drag on a button, a
// title, a pane or a text leaves every child where the layout put it.
TEST_F(MainWndTest, DragsMoveNothingInTheWindow) {
  m_pWnd->EnableUpload(true);
  m_pWnd->SetContents("良好", "低 31毫秒", "低 0%", "", "", "");
  m_pWnd->ShowAdvice(kResultGood);
  // Every child's rectangle is recorded before any drag and all of them are compared after each
  // drag. A drag that moves some other child is caught too.
  std::vector<std::pair<COrbWnd*, OrbGui::OrbRect>> vecPlaces;
  for (COrbWnd* c = m_pWnd->GetFirstChild(); c; c = c->GetNextSibling())
    vecPlaces.emplace_back(c, c->GetRect());
  struct DragCase {
    const char* szChild;
    int dx, dy;
  };
  const DragCase kDrags[] = {{"UploadRptBtn", 2, 2},      {"CloseBtn", -160, -120},
                             {"TitleWnd", 0, 60},         {"ResultContWnd", 60, 60},
                             {"CheckResultWnd", 30, -40}, {"CheckingProgress", 40, 0},
                             {"BgLag", 50, 50}};
  for (const DragCase& d : kDrags) {
    SCOPED_TRACE(d.szChild);
    COrbWnd* pChild = Child(d.szChild);
    ASSERT_NE(nullptr, pChild);
    const OrbGui::OrbRect rc = pChild->GetRect();
    // Presses at the child's centre, moves by the offset and releases. A frame then runs before
    // the positions are compared.
    PressMoveRelease(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2, d.dx, d.dy);
    Frame();
    for (const auto& place : vecPlaces)
      EXPECT_EQ(place.second, place.first->GetRect()) << place.first->GetName();
  }
  EXPECT_EQ((OrbGui::OrbRect{0, 0, 640, 520}), m_pWnd->GetRect());
}

// A click that starts and ends on a button is a click, however the mouse
// wobbled in between.
TEST_F(MainWndTest, AWobblingClickOnTheUploadButtonOpensTheReportWindow) {
  m_pWnd->EnableUpload(true);
  const OrbGui::OrbRect rc = Child("UploadRptBtn")->GetRect();
  const int x = rc.left + rc.Width() / 2;
  const int y = rc.top + rc.Height() / 2;
  struct Wobble {
    int dx, dy;
  };
  // The last wobble ends about 2 pixels inside the button's right edge, so every release still
  // lands on the button. Each press and release must raise the show count by one.
  const Wobble kWobbles[] = {{2, 0}, {2, 2}, {-3, 1}, {rc.Width() / 2 - 2, 0}};
  int nShows = 0;
  for (const Wobble& w : kWobbles) {
    SCOPED_TRACE(std::to_string(w.dx) + "," + std::to_string(w.dy));
    PressMoveRelease(x, y, w.dx, w.dy);
    EXPECT_EQ(++nShows, m_pHost->m_nReportWindowShows);
    EXPECT_EQ(rc, Child("UploadRptBtn")->GetRect());
  }
}

TEST_F(MainWndTest, UploadButtonOpensTheReportWindowOnlyWhenEnabled) {
  m_pWnd->EnableUpload(false);
  ClickOn(Child("UploadRptBtn"));
  // A click on the disabled button makes no host call at all.
  EXPECT_TRUE(m_pHost->m_vecCalls.empty());
  m_pWnd->EnableUpload(true);
  ClickOn(Child("UploadRptBtn"));
  EXPECT_EQ(std::vector<std::string>{"ShowReportWindow"}, m_pHost->m_vecCalls);
}

// A layout file without the window's entry leaves it uncreated; the engine's
// calls on it do nothing.
TEST_F(ToolWindowTest, MainWindowWithoutItsLayoutIgnoresTheEngine) {
  // An index written from an empty list has no entry for this window, so CreateRoot succeeds but
  // the window cannot build.
  m_pFolder->WriteDataFile("interface/netchkroot.auf", OrbGui::COrbLayoutWriter::WriteIndex({}));
  m_pRoot = std::make_unique<OrbGui::COrbRootWnd>();
  ASSERT_TRUE(m_pRoot->CreateRoot(&m_Handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
  // Built on the stack on the base fixture's host and root. Every call after must return quietly,
  // and the state still reads 1.
  CNetChkMainWnd wnd(m_Host, *m_pRoot);
  EXPECT_FALSE(wnd.IsCreated());
  wnd.Resize(640, 520);
  wnd.SetProgress(1, 2, kProgressRunning);
  wnd.SetContents("a", "b", "c", "d", "e", "f");
  wnd.ShowAdvice(kResultGood);
  wnd.SetCheckingInfo("x");
  wnd.EnableUpload(true);
  EXPECT_EQ(1, wnd.GetState());
}

}  // namespace
