// The result file checklist\<target file> in the executable's folder: the
// report with every line ended by CR LF.
#pragma once

#include <string>

class CNetChk_ResultFile {
 public:
  // Every line without its carriage returns, each ended by CR LF, the last one
  // too; a text ending with a line feed gets no extra empty line.
  static std::string TextOf(const std::string& strReport);

  // Saves the report, replacing an older one in one step; creates the
  // checklist folder first when it is missing. False, with its log line,
  // when the report could not be saved; an older report is then left as it
  // was.
  static bool Save(const std::string& strModuleDir, const std::string& strName,
                   const std::string& strReport);
};
