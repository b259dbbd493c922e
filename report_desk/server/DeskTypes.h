// The records the desk keeps and passes between its parts: one report as the
// desk stores it, the filter of the staff's report list, and one row of the
// overview figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Grades as the tool writes them in the first lines of its report.
enum EDeskGrade : int {
  DG_NONE = -1,  // the report does not say
  DG_GOOD = 0,
  DG_FAIR = 1,
  DG_POOR = 2,
};

// One report: the fields read from the form and its first lines, and the
// request exactly as it arrived.
struct DeskReport {
  int64_t nId = 0;
  int64_t nReceivedMs = 0;  // Unix time in milliseconds
  std::string strAccount;
  std::string strQuestionType;
  std::string strServer;
  std::string strGroup;    // from the desk's server table; the form does not carry it
  std::string strSegment;  // likewise
  std::string strCarrier;
  std::string strExitIp;
  int nDelayMs = -1;  // -1: no average ("more than 500 ms") or not read
  int nLossPct = -1;  // -1: not read
  int nQualityGrade = DG_NONE;
  int nDelayGrade = DG_NONE;
  int nLossGrade = DG_NONE;
  std::string strDescription;
  std::string strReportText;  // the check content, one line per report line
  std::string strRaw;         // the request bytes, head and body
};

// What the staff's list asks for; empty texts and zero times filter nothing.
struct DeskReportFilter {
  int64_t nFromMs = 0;
  int64_t nToMs = 0;  // exclusive
  std::string strGroup;
  std::string strServer;
  std::string strCarrier;
  std::string strAccount;
  int nQualityGrade = DG_NONE;
};

// One point of an overview series: the reports of one carrier or group in
// one time bucket.
struct DeskOverviewPoint {
  std::string strKey;  // carrier or group
  int64_t nBucketMs = 0;
  int64_t nReports = 0;
  bool bHaveDelay = false;  // some report of the bucket has a measured delay
  double dAvgDelayMs = 0;   // over the reports with a measured delay
  bool bHaveLoss = false;
  double dAvgLossPct = 0;
  double dPoorShare = 0;  // reports graded poor / reports
};

enum EDeskOverviewKey : int { DOK_CARRIER = 0, DOK_GROUP = 1 };
