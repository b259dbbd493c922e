/*
 * Connects the judge's grading to the view and the report: each call rebuilds the thresholds from
 * the resource tables and grades with CNetChk_Judge. ShowFinal fills the panes, prepends the
 * summary lines so they head the report, then has the view show the advice for the run's final
 * code.
 */
#include "netcheck/check/judge/CNetChk_VerdictReport.h"

#include "netcheck/check/judge/CNetChk_VerdictText.h"

NetChkGrade CNetChk_VerdictReport::Evaluate(const NetChkMeasurement& measured) const {
  const NetChkThresholds thresholds = CNetChk_VerdictText::Thresholds(m_Context.m_Resources);
  return CNetChk_Judge::Grade(measured, thresholds).m_eOverall;
}

NetChkResultCode CNetChk_VerdictReport::JudgeGroupB(const NetChkMeasurement* const* ppSlots,
                                                    int nLaunched) const {
  // Stops at the first slot graded poor or worse; with nLaunched 0 the result is fair. ppSlots
  // must hold nLaunched non-null entries.
  for (int k = 0; k < nLaunched; ++k)
    if (Evaluate(*ppSlots[k]) >= kGradePoor) return kResultPoor;
  return kResultFair;
}

void CNetChk_VerdictReport::ShowFinal(const NetChkMeasurement& measured,
                                      const CNetChk_RunSteps& steps, INetChkCheckView& view) const {
  const INetChkResources& resources = m_Context.m_Resources;
  const NetChkVerdict verdict =
      CNetChk_Judge::Grade(measured, CNetChk_VerdictText::Thresholds(resources));
  const NetChkVerdictPanes panes = CNetChk_VerdictText::Panes(verdict, measured, resources);
  view.SetContents(panes.m_strResult, panes.m_strLag, panes.m_strLoss, panes.m_strResultTip,
                   panes.m_strLagTip, panes.m_strLossTip);
  m_Context.m_Report.Prepend(CNetChk_VerdictText::SummaryLines(verdict, measured));
  view.ShowAdvice(steps.FinalCode(verdict.m_eOverall));
}
