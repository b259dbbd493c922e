// Grading against the thresholds, the result panes and the report's summary
// lines, and the graphics adapter line at the report's end.
#include <sys/stat.h>

#include "netcheck/check/runner/check_test_support.h"
#include "platform/graphics_adapter.h"

namespace checktest {
namespace {

// The manager judges with m_Data and reports to m_View; NoOverflowLimitShowsTheBadText edits
// m_Data after SetUp and expects the change to show.
class JudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Data = KeyTextJudgeData();
    m_Mgr.SetJudgeDataForTest(&m_Data);
    m_Mgr.SetCheckView(&m_View);
    // A judgement that updates the report puts the summary lines in front of whatever the content
    // holds, so the OUTPUT marker shows where they went.
    g_DetailInfo.m_strCheckContent = "OUTPUT";
  }
  CNetChk_CommandMgr::JudgeDataForTest m_Data;
  CNetChk_CommandMgr m_Mgr;
  RecordingView m_View;
};

// Same limits as the CNetChk_Judge version, but the grades are 0 for good, 1 for fair and 2 for
// poor, and the text comes back in a string.
TEST_F(JudgeTest, GradeValueFollowsTheThresholds) {
  struct Case {
    int value;
    bool delay;
    int grade;
    const char* text;
  };
  const Case cases[] = {
      {100, true, 0, "Ntc_LagLoss_Good"},     {101, true, 1, "Ntc_LagLoss_Common"},
      {200, true, 1, "Ntc_LagLoss_Common"},   {201, true, 2, "Ntc_LagLoss_Bad"},
      {500, true, 2, "Ntc_LagLoss_Bad"},      {501, true, 2, "Ntc_LagLoss_Overflow"},
      {-5, true, 0, "Ntc_LagLoss_Good"},      {0, false, 0, "Ntc_LagLoss_Good"},
      {1, false, 1, "Ntc_LagLoss_Common"},    {10, false, 1, "Ntc_LagLoss_Common"},
      {50, false, 2, "Ntc_LagLoss_Bad"},      {51, false, 2, "Ntc_LagLoss_Overflow"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(c.grade, m_Mgr.GradeValue(c.value, c.delay ? m_Data.m_nDelay : m_Data.m_nLoss, text))
        << c.value;
    EXPECT_EQ(c.text, text) << c.value;
  }
  // A zero third limit leaves no overflow band, so 100 is poor with the bad text; with all three
  // limits zero, 1 is poor with the bad text too.
  const int noOverflow[3] = {0, 10, 0};
  std::string text;
  EXPECT_EQ(2, m_Mgr.GradeValue(100, noOverflow, text));
  EXPECT_EQ("Ntc_LagLoss_Bad", text);
  const int unread[3] = {0, 0, 0};
  EXPECT_EQ(2, m_Mgr.GradeValue(1, unread, text));
  EXPECT_EQ("Ntc_LagLoss_Bad", text);
}

// JudgeSlot with true grades the slot, heads the report with the summary and fills the panes in
// one SetContents call. Content and calls are reset for each case because each run adds to both.
TEST_F(JudgeTest, FinalJudgementHeadsTheReportAndFillsThePanes) {
  struct Case {
    int delay;
    int loss;
    int grade;
    const char* head;
    const char* contents;
  };
  const Case cases[] = {
      {35, 0, 0, "网络质量: 良好\n网络延迟: 低 35毫秒\n丢包率: 低 0%\n\n",
       "SetContents(Ntc_NQ_Good|Ntc_LagLoss_Good|Ntc_LagLoss_Good|丢包率:0%#r平均延时:35毫秒|"
       "平均延时:35毫秒|丢包率:0%)"},
      {300, 0, 1, "网络质量: 一般\n网络延迟: 高 300毫秒\n丢包率: 低 0%\n\n",
       "SetContents(Ntc_NQ_Common|Ntc_LagLoss_Bad|Ntc_LagLoss_Good|丢包率:0%#r平均延时:300毫秒|"
       "平均延时:300毫秒|丢包率:0%)"},
      {300, 5, 2, "网络质量: 较差\n网络延迟: 高 300毫秒\n丢包率: 中 5%\n\n",
       "SetContents(Ntc_NQ_Bad|Ntc_LagLoss_Bad|Ntc_LagLoss_Common|丢包率:5%#r平均延时:300毫秒|"
       "平均延时:300毫秒|丢包率:5%)"},
      {35, 20, 2, "网络质量: 较差\n网络延迟: 低 35毫秒\n丢包率: 高 20%\n\n",
       "SetContents(Ntc_NQ_Bad|Ntc_LagLoss_Good|Ntc_LagLoss_Bad|丢包率:20%#r平均延时:35毫秒|"
       "平均延时:35毫秒|丢包率:20%)"},
      {150, 5, 1, "网络质量: 一般\n网络延迟: 中 150毫秒\n丢包率: 中 5%\n\n",
       "SetContents(Ntc_NQ_Common|Ntc_LagLoss_Common|Ntc_LagLoss_Common|丢包率:5%#r平均延时:150毫秒|"
       "平均延时:150毫秒|丢包率:5%)"},
      {-1, 100, 2, "网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n\n",
       "SetContents(Ntc_NQ_Bad|Ntc_LagLoss_Bad|Ntc_LagLoss_Overflow|丢包率:100%#r平均延时:"
       "大于500毫秒|平均延时:大于500毫秒|丢包率:100%)"},
  };
  for (const Case& c : cases) {
    g_DetailInfo.m_strCheckContent = "OUTPUT";
    m_View.m_vecCalls.clear();
    m_Mgr.SetSlotMeasurementForTest(1, c.delay, c.loss);
    EXPECT_EQ(c.grade, m_Mgr.JudgeSlot(true, 1, 0)) << c.delay << " " << c.loss;
    EXPECT_EQ(std::string(c.head) + "OUTPUT", g_DetailInfo.m_strCheckContent);
    EXPECT_EQ(std::vector<std::string>{c.contents}, m_View.m_vecCalls);
  }
}

// With false the grade is still returned, 2 for 900 ms and 100% loss, but neither the report nor
// the view changes.
TEST_F(JudgeTest, EvaluationOnlyChangesNothing) {
  m_Mgr.SetSlotMeasurementForTest(0, 900, 100);
  EXPECT_EQ(2, m_Mgr.JudgeSlot(false, 0, 3));
  EXPECT_EQ("OUTPUT", g_DetailInfo.m_strCheckContent);
  EXPECT_TRUE(m_View.m_vecCalls.empty());
}

TEST_F(JudgeTest, NoOverflowLimitShowsTheBadText) {
  m_Data.m_nLoss[2] = 0;
  m_Mgr.SetSlotMeasurementForTest(0, 35, 100);
  m_Mgr.JudgeSlot(true, 0, 0);
  ASSERT_EQ(1u, m_View.m_vecCalls.size());
  // A find result of 0 means the call starts with this prefix; the tips after it are not checked.
  EXPECT_EQ(0u, m_View.m_vecCalls[0].find("SetContents(Ntc_NQ_Bad|Ntc_LagLoss_Good|Ntc_LagLoss_Bad|"));
}

// Creates the parent folders with mkdir -p, the path quoted in single quotes, and then writes the
// file.
void MakeFile(const std::string& path, const std::string& text) {
  std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
  WriteFile(path, text);
}

// An empty root yields nothing, and the NVIDIA model line is read with its padding trimmed. Once
// drm cards exist they are chosen over it: card1 beats card10 and its connector folder
// card1-HDMI-A-1, and the later card0 beats both. DRIVER and PCI_ID give the driver (PCI id) form,
// while bare vendor and device files give the PCI form without 0x.
TEST(GraphicsAdapter, FirstDisplayDeviceTheKernelLists) {
  // mkdtemp replaces the six X in place, so the template must be a writable array.
  char pattern[] = "/tmp/koru_gpu_XXXXXX";
  std::string root = mkdtemp(pattern);
  EXPECT_EQ("", platform::GetKernelDisplayDevice(root));

  MakeFile(root + "/proc/driver/nvidia/gpus/0000:01:00.0/information",
           "Model: \t\t NVIDIA GeForce GTX 1060 6GB\nIRQ:   130\n");
  EXPECT_EQ("NVIDIA GeForce GTX 1060 6GB", platform::GetKernelDisplayDevice(root));

  MakeFile(root + "/sys/class/drm/card10/device/uevent", "DRIVER=nouveau\nPCI_ID=10DE:1C03\n");
  MakeFile(root + "/sys/class/drm/card1/device/uevent", "DRIVER=i915\nPCI_ID=8086:3E92\n");
  mkdir((root + "/sys/class/drm/card1-HDMI-A-1").c_str(), 0755);
  EXPECT_EQ("i915 (PCI 8086:3E92)", platform::GetKernelDisplayDevice(root));

  MakeFile(root + "/sys/class/drm/card0/device/vendor", "0x1af4\n");
  MakeFile(root + "/sys/class/drm/card0/device/device", "0x1050\n");
  EXPECT_EQ("PCI 1af4:1050", platform::GetKernelDisplayDevice(root));
  std::system(("rm -rf " + root).c_str());
}

TEST(GraphicsAdapter, NoOpenGLContextWithoutVideo) {
  EXPECT_EQ("", platform::GetOpenGLRendererString());
  EXPECT_EQ(platform::GetGraphicsAdapterDescription(), CNetChk_CommandMgr::GetGraphicsCardModel());
}

}  // namespace
}  // namespace checktest
