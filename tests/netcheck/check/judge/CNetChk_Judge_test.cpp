// Grading against the thresholds, and the result panes and summary lines a
// final verdict shows.
#include "netcheck/check/judge/CNetChk_Judge.h"

#include <gtest/gtest.h>

#include "netcheck/check/judge/CNetChk_VerdictText.h"
#include "support/TestSeams.h"

namespace {

// Builds the thresholds from m_Resources on every call, so a test that edits m_Resources first, as
// NoOverflowLimitShowsTheBadText does, grades against the edited limits.
class JudgeTest : public ::testing::Test {
 protected:
  NetChkThresholds Thresholds() const { return CNetChk_VerdictText::Thresholds(m_Resources); }
  // The expected panes below are key names such as Ntc_NQ_Good, so these resources give each text
  // as its key.
  KeyTextResources m_Resources;
};

// The cases put the delay limits at 100, 200 and 500 and the loss limits at 0, 10 and 50. A value
// at or under the first limit is good, at or under the second is fair, at or under the third is
// poor with the bad text, and above it is poor with the overflow text. So 200 stays fair while 201
// turns poor.
TEST_F(JudgeTest, GradeValueFollowsTheThresholds) {
  struct Case {
    int value;
    bool delay;
    NetChkGrade grade;
    const char* key;
  };
  const Case cases[] = {
      {100, true, kGradeGood, "Ntc_LagLoss_Good"},     {101, true, kGradeFair, "Ntc_LagLoss_Common"},
      {200, true, kGradeFair, "Ntc_LagLoss_Common"},   {201, true, kGradePoor, "Ntc_LagLoss_Bad"},
      {500, true, kGradePoor, "Ntc_LagLoss_Bad"},      {501, true, kGradePoor, "Ntc_LagLoss_Overflow"},
      {-5, true, kGradeGood, "Ntc_LagLoss_Good"},      {0, false, kGradeGood, "Ntc_LagLoss_Good"},
      {1, false, kGradeFair, "Ntc_LagLoss_Common"},    {10, false, kGradeFair, "Ntc_LagLoss_Common"},
      {50, false, kGradePoor, "Ntc_LagLoss_Bad"},      {51, false, kGradePoor, "Ntc_LagLoss_Overflow"},
  };
  const NetChkThresholds thresholds = Thresholds();
  for (const Case& c : cases) {
    const char* key = "";
    EXPECT_EQ(c.grade, CNetChk_Judge::GradeValue(
                           c.value, c.delay ? thresholds.m_nDelay : thresholds.m_nLoss, key))
        << c.value;
    EXPECT_STREQ(c.key, key) << c.value;
  }
  // A third limit of zero leaves no overflow band: 100 is over the second limit of 10, so it is
  // poor with the bad text instead of the overflow text.
  const int noOverflow[3] = {0, 10, 0};
  const char* key = "";
  EXPECT_EQ(kGradePoor, CNetChk_Judge::GradeValue(100, noOverflow, key));
  EXPECT_STREQ("Ntc_LagLoss_Bad", key);
  // With every limit zero, 1 lands past the second limit and reads as poor with the bad text.
  const int unread[3] = {0, 0, 0};
  EXPECT_EQ(kGradePoor, CNetChk_Judge::GradeValue(1, unread, key));
  EXPECT_STREQ("Ntc_LagLoss_Bad", key);
}

// Loss weighs more in the overall grade: a poor delay with good loss gives fair (300/0), while
// poor loss with a good delay gives poor (35/20). A delay of -1 is shown as 大于500毫秒 and graded bad
// rather than good or overflow, whereas 900 reaches the overflow text.
TEST_F(JudgeTest, FinalVerdictGivesThePanesAndTheSummaryLines) {
  struct Case {
    int delay;
    int loss;
    NetChkGrade grade;
    const char* head;
    const char* panes;
  };
  const Case cases[] = {
      {35, 0, kGradeGood, "网络质量: 良好\n网络延迟: 低 35毫秒\n丢包率: 低 0%\n\n",
       "Ntc_NQ_Good|Ntc_LagLoss_Good|Ntc_LagLoss_Good|丢包率:0%#r平均延时:35毫秒|"
       "平均延时:35毫秒|丢包率:0%"},
      {300, 0, kGradeFair, "网络质量: 一般\n网络延迟: 高 300毫秒\n丢包率: 低 0%\n\n",
       "Ntc_NQ_Common|Ntc_LagLoss_Bad|Ntc_LagLoss_Good|丢包率:0%#r平均延时:300毫秒|"
       "平均延时:300毫秒|丢包率:0%"},
      {300, 5, kGradePoor, "网络质量: 较差\n网络延迟: 高 300毫秒\n丢包率: 中 5%\n\n",
       "Ntc_NQ_Bad|Ntc_LagLoss_Bad|Ntc_LagLoss_Common|丢包率:5%#r平均延时:300毫秒|"
       "平均延时:300毫秒|丢包率:5%"},
      {35, 20, kGradePoor, "网络质量: 较差\n网络延迟: 低 35毫秒\n丢包率: 高 20%\n\n",
       "Ntc_NQ_Bad|Ntc_LagLoss_Good|Ntc_LagLoss_Bad|丢包率:20%#r平均延时:35毫秒|"
       "平均延时:35毫秒|丢包率:20%"},
      {150, 5, kGradeFair, "网络质量: 一般\n网络延迟: 中 150毫秒\n丢包率: 中 5%\n\n",
       "Ntc_NQ_Common|Ntc_LagLoss_Common|Ntc_LagLoss_Common|丢包率:5%#r平均延时:150毫秒|"
       "平均延时:150毫秒|丢包率:5%"},
      {-1, 100, kGradePoor, "网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n\n",
       "Ntc_NQ_Bad|Ntc_LagLoss_Bad|Ntc_LagLoss_Overflow|丢包率:100%#r平均延时:"
       "大于500毫秒|平均延时:大于500毫秒|丢包率:100%"},
      {900, 100, kGradePoor, "网络质量: 较差\n网络延迟: 高 900毫秒\n丢包率: 高 100%\n\n",
       "Ntc_NQ_Bad|Ntc_LagLoss_Overflow|Ntc_LagLoss_Overflow|丢包率:100%#r平均延时:900毫秒|"
       "平均延时:900毫秒|丢包率:100%"},
  };
  for (const Case& c : cases) {
    NetChkMeasurement measured;
    measured.m_nDelay = c.delay;
    measured.m_nLoss = c.loss;
    const NetChkVerdict verdict = CNetChk_Judge::Grade(measured, Thresholds());
    EXPECT_EQ(c.grade, verdict.m_eOverall) << c.delay << " " << c.loss;
    EXPECT_EQ(c.head, CNetChk_VerdictText::SummaryLines(verdict, measured));
    const NetChkVerdictPanes p = CNetChk_VerdictText::Panes(verdict, measured, m_Resources);
    // The six panes are joined in the order result, lag, loss and then their three tips; the
    // result tip puts loss before delay, separated by #r.
    EXPECT_EQ(c.panes, p.m_strResult + "|" + p.m_strLag + "|" + p.m_strLoss + "|" +
                           p.m_strResultTip + "|" + p.m_strLagTip + "|" + p.m_strLossTip);
  }
}

TEST_F(JudgeTest, NoOverflowLimitShowsTheBadText) {
  m_Resources.m_nLoss[2] = 0;
  NetChkMeasurement measured;
  measured.m_nDelay = 35;
  measured.m_nLoss = 100;
  const NetChkVerdict verdict = CNetChk_Judge::Grade(measured, Thresholds());
  const NetChkVerdictPanes panes = CNetChk_VerdictText::Panes(verdict, measured, m_Resources);
  EXPECT_EQ("Ntc_NQ_Bad", panes.m_strResult);
  EXPECT_EQ("Ntc_LagLoss_Good", panes.m_strLag);
  EXPECT_EQ("Ntc_LagLoss_Bad", panes.m_strLoss);
}

}  // namespace
