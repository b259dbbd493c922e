// Reads the figures out of the first lines the tool writes at the head of
// its report:
//   网络质量: 良好|一般|较差
//   网络延迟: 低|中|高 <n>毫秒   (or "高 大于500毫秒" when no average was found)
//   丢包率: 低|中|高 <n>%
// Lines it cannot read leave their fields at "not read".
#pragma once

#include <string_view>

#include "DeskTypes.h"

class CDesk_ReportSummary {
 public:
  // Looks at the first lines of strText (lines split at LF).
  static void Read(std::string_view text, DeskReport& report);

 private:
  static void ReadLine(std::string_view line, DeskReport& report);
};
