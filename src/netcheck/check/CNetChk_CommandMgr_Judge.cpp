// The judgement of the check engine: grading delay and loss against the
// thresholds, the result panes, the report's summary lines and the graphics
// card model at the report's end.
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/app/CNetChk_Global.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "platform/graphics_adapter.h"

// With test data set, a missing key returns a static empty string, so the returned reference stays
// valid after the call.
const std::string& CNetChk_CommandMgr::Text(const char* szKey) const {
  if (!m_pJudgeDataForTest) return g_NetChkGlobal.GetResMgr().GetMessage(szKey);
  static const std::string s_strEmpty;
  auto it = m_pJudgeDataForTest->m_mapMessages.find(szKey);
  return it == m_pJudgeDataForTest->m_mapMessages.end() ? s_strEmpty : it->second;
}

// GradeValue reads both threshold arrays at indexes 0 to 2.
const int* CNetChk_CommandMgr::DelayThresholds() const {
  return m_pJudgeDataForTest ? m_pJudgeDataForTest->m_nDelay
                             : g_NetChkGlobal.GetResMgr().GetDelayThresholds();
}

const int* CNetChk_CommandMgr::LossThresholds() const {
  return m_pJudgeDataForTest ? m_pJudgeDataForTest->m_nLoss
                             : g_NetChkGlobal.GetResMgr().GetLossThresholds();
}

// Grades against three thresholds: the good limit, the bad limit and the overflow limit. With {50,
// 150, 500}, 40 gives 0 (good) and 100 gives 1. 200 gives 2 with the bad text, and 600 gives 2
// with the overflow text. A third threshold of 0 turns the overflow text off.
int CNetChk_CommandMgr::GradeValue(int nValue, const int* pThresholds, std::string& strText) const {
  if (nValue <= pThresholds[0]) {
    strText = Text("Ntc_LagLoss_Good");
    return 0;
  }
  if (nValue > pThresholds[1]) {
    bool bOverflow = pThresholds[2] != 0 && nValue > pThresholds[2];
    strText = Text(bOverflow ? "Ntc_LagLoss_Overflow" : "Ntc_LagLoss_Bad");
    return 2;
  }
  strText = Text("Ntc_LagLoss_Common");
  return 1;
}

int CNetChk_CommandMgr::JudgeSlot(bool bFinal, int nSlot, int nCode) {
  static const char* const kDelayLevels[] = {"低 %d毫秒\n", "中 %d毫秒\n", "高 %d毫秒\n"};
  static const char* const kLossLevels[] = {"低 %d%%\n\n", "中 %d%%\n\n", "高 %d%%\n\n"};
  static const char* const kQualityKeys[] = {"Ntc_NQ_Good", "Ntc_NQ_Common", "Ntc_NQ_Bad"};
  static const char* const kQualityWords[] = {"良好\n", "一般\n", "较差\n"};
  // An out-of-range slot reads nothing and counts as poor, with no change to the view or the
  // report.
  if (nSlot < 0 || nSlot >= kSlotCount) return 2;
  const int nDelay = m_nDelay[nSlot];
  const int nLoss = m_nLoss[nSlot];

  std::string strDelayText, strDelayGradeText, strDelayLine;
  int nDelayGrade;
  // A negative delay stands for no measured average.
  if (nDelay >= 0) {
    strDelayText = KEKernal_FormatText("平均延时:%d毫秒", nDelay);
    nDelayGrade = GradeValue(nDelay, DelayThresholds(), strDelayGradeText);
    strDelayLine = "网络延迟: " + KEKernal_FormatText(kDelayLevels[nDelayGrade], nDelay);
  } else {
    // No average at all: reported as more than 500 ms whatever the thresholds.
    strDelayText = "平均延时:大于500毫秒";
    strDelayGradeText = Text("Ntc_LagLoss_Bad");
    nDelayGrade = 2;
    strDelayLine = "网络延迟: 高 大于500毫秒\n";
  }

  std::string strLossText = KEKernal_FormatText("丢包率:%d%%", nLoss);
  std::string strLossGradeText;
  int nLossGrade = GradeValue(nLoss, LossThresholds(), strLossGradeText);
  std::string strLossLine = "丢包率: " + KEKernal_FormatText(kLossLevels[nLossGrade], nLoss);
  std::string strTip = KEKernal_FormatText("%s#r%s", strLossText.c_str(), strDelayText.c_str());

  // A poor delay with good loss is fair; the delay never improves the loss grade.
  int nGrade = nDelayGrade <= 1 ? nLossGrade : (nLossGrade != 0 ? 2 : 1);
  // Only the final call touches the view and the report; the quality, delay and loss lines are put
  // in front of the command output gathered so far.
  if (bFinal) {
    View().SetContents(Text(kQualityKeys[nGrade]), strDelayGradeText, strLossGradeText, strTip,
                       strDelayText, strLossText);
    g_DetailInfo.m_strCheckContent = "网络质量: " + std::string(kQualityWords[nGrade]) +
                                     strDelayLine + strLossLine + g_DetailInfo.m_strCheckContent;
  }
  // Delay grade 0 or 1 with loss grade 2 gives 2; delay 2 with loss 0 gives 1; delay 2 with loss 1
  // gives 2.
  return nGrade;
}

std::string CNetChk_CommandMgr::GetGraphicsCardModel() {
  return platform::GetGraphicsAdapterDescription();
}
