// The texts a final verdict shows: the three result panes with their tips and
// the summary lines that head the report.
#pragma once

#include <string>

#include "netcheck/check/judge/CNetChk_Judge.h"
#include "netcheck/common/INetChkResources.h"

struct NetChkVerdictPanes {
  std::string m_strResult, m_strLag, m_strLoss;           // pane texts
  std::string m_strResultTip, m_strLagTip, m_strLossTip;  // their tips
};

class CNetChk_VerdictText {
 public:
  static NetChkVerdictPanes Panes(const NetChkVerdict& verdict, const NetChkMeasurement& measurement,
                                  const INetChkResources& resources);
  // "网络质量: ..." "网络延迟: ..." "丢包率: ..." and an empty line.
  static std::string SummaryLines(const NetChkVerdict& verdict, const NetChkMeasurement& measurement);
  // The thresholds of the resource tables.
  static NetChkThresholds Thresholds(const INetChkResources& resources);
};
