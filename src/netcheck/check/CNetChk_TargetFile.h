// The file redirecting commands write their output into, read into the report.
#pragma once

#include <string>

class CNetChk_TargetFile {
 public:
  // The report text of the file's bytes: the command wrote them in the host
  // charset, as it prints into a pipe; they are read in text mode (CR LF
  // becomes one LF) after the conversion to GBK.
  static std::string TextOfBytes(const std::string& strHostBytes);

  // Reads the file (a name inside the current folder). False with
  // platform::GetLastError() set when it cannot be opened or leaves the folder.
  static bool Read(const std::string& strName, std::string& strText);
};
