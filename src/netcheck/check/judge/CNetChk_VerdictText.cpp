/*
 * Builds the wording of a verdict. Panes looks up the grade texts by resource key and formats the
 * delay and loss tips, while SummaryLines writes the three report lines. Both index their tables
 * by the verdict's grades, which must lie in 0 to 2, and both treat a negative delay as no
 * measured average.
 */
#include "netcheck/check/judge/CNetChk_VerdictText.h"

#include <algorithm>

#include "KE_Kernal/misc/KEKernal_Helper.h"

namespace {

// Indexed by grade, low to high; each loss entry ends in two line feeds, which gives the empty
// line after the summary.
const char* const kDelayLevels[] = {"低 %d毫秒\n", "中 %d毫秒\n", "高 %d毫秒\n"};
const char* const kLossLevels[] = {"低 %d%%\n\n", "中 %d%%\n\n", "高 %d%%\n\n"};
const char* const kQualityKeys[] = {"Ntc_NQ_Good", "Ntc_NQ_Common", "Ntc_NQ_Bad"};
const char* const kQualityWords[] = {"良好\n", "一般\n", "较差\n"};

std::string DelayText(const NetChkMeasurement& measurement) {
  // A negative delay means no average was read, so it is shown as more than 500 ms.
  if (measurement.m_nDelay < 0) return "平均延时:大于500毫秒";
  return KEKernal_FormatText("平均延时:%d毫秒", measurement.m_nDelay);
}

std::string LossText(const NetChkMeasurement& measurement) {
  return KEKernal_FormatText("丢包率:%d%%", measurement.m_nLoss);
}

}  // namespace

NetChkThresholds CNetChk_VerdictText::Thresholds(const INetChkResources& resources) {
  NetChkThresholds thresholds;
  // Three values are copied for each figure, so the resource tables must hold at least three.
  std::copy(resources.GetDelayThresholds(), resources.GetDelayThresholds() + 3, thresholds.m_nDelay);
  std::copy(resources.GetLossThresholds(), resources.GetLossThresholds() + 3, thresholds.m_nLoss);
  return thresholds;
}

NetChkVerdictPanes CNetChk_VerdictText::Panes(const NetChkVerdict& verdict,
                                              const NetChkMeasurement& measurement,
                                              const INetChkResources& resources) {
  NetChkVerdictPanes panes;
  panes.m_strResult = resources.GetMessage(kQualityKeys[verdict.m_eOverall]);
  panes.m_strLag = resources.GetMessage(verdict.m_szDelayKey);
  panes.m_strLoss = resources.GetMessage(verdict.m_szLossKey);
  panes.m_strLagTip = DelayText(measurement);
  panes.m_strLossTip = LossText(measurement);
  // The result tip joins the loss and delay tips with "#r", as in "丢包率:0%#r平均延时:35毫秒".
  panes.m_strResultTip =
      KEKernal_FormatText("%s#r%s", panes.m_strLossTip.c_str(), panes.m_strLagTip.c_str());
  return panes;
}

std::string CNetChk_VerdictText::SummaryLines(const NetChkVerdict& verdict,
                                              const NetChkMeasurement& measurement) {
  std::string strDelayLine = measurement.m_nDelay >= 0
                                 ? "网络延迟: " + KEKernal_FormatText(kDelayLevels[verdict.m_eDelay],
                                                                  measurement.m_nDelay)
                                 : std::string("网络延迟: 高 大于500毫秒\n");
  std::string strLossLine =
      "丢包率: " + KEKernal_FormatText(kLossLevels[verdict.m_eLoss], measurement.m_nLoss);
  return "网络质量: " + std::string(kQualityWords[verdict.m_eOverall]) + strDelayLine + strLossLine;
}
