// Gives the judge's verdicts their effects: grades a slot's figures with the
// thresholds of the resource tables, and shows a run's final verdict (the
// result panes, the summary lines heading the report, the result code).
#pragma once

#include "netcheck/check/judge/CNetChk_Judge.h"
#include "netcheck/check/runner/CNetChk_RunSteps.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/NetChkEngineContext.h"

class CNetChk_VerdictReport {
 public:
  explicit CNetChk_VerdictReport(const NetChkEngineContext& context) : m_Context(context) {}

  // The overall grade of one ping's figures.
  NetChkGrade Evaluate(const NetChkMeasurement& measured) const;
  // The result code once group B has completed: poor when any of its pings
  // (the first nLaunched slots) graded poor.
  NetChkResultCode JudgeGroupB(const NetChkMeasurement* const* ppSlots, int nLaunched) const;
  void ShowFinal(const NetChkMeasurement& measured, const CNetChk_RunSteps& steps,
                 INetChkCheckView& view) const;

 private:
  const NetChkEngineContext& m_Context;
};
