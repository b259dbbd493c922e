// Grades a measured delay and loss against the quality thresholds. Pure: the
// texts and the report lines are made by the caller from the verdict.
#pragma once

enum NetChkGrade : int { kGradeGood = 0, kGradeFair = 1, kGradePoor = 2 };

// The figures of one ping: average delay in ms (-1 = none read) and loss in
// percent.
struct NetChkMeasurement {
  int m_nDelay = -1;
  int m_nLoss = 100;
};

// Index 0 good, 1 fair, 2 overflow limit (0 = none).
struct NetChkThresholds {
  int m_nDelay[3] = {0, 0, 0};
  int m_nLoss[3] = {0, 0, 0};
};

struct NetChkVerdict {
  NetChkGrade m_eDelay = kGradePoor;
  NetChkGrade m_eLoss = kGradePoor;
  NetChkGrade m_eOverall = kGradePoor;
  const char* m_szDelayKey = "";  // message key of the delay pane
  const char* m_szLossKey = "";   // message key of the loss pane
};

class CNetChk_Judge {
 public:
  static NetChkVerdict Grade(const NetChkMeasurement& measurement,
                             const NetChkThresholds& thresholds);
  // One value against three thresholds, with its message key.
  static NetChkGrade GradeValue(int nValue, const int* pThresholds, const char*& szKey);
};
