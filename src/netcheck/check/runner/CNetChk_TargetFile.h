// The file redirecting commands write their output into, read into the report.
#pragma once

#include <cstddef>
#include <string>

class CNetChk_TargetFile {
 public:
  // What one redirecting command contributes to the report at most: the file
  // is outside input (a command may write without end), so it is read up to
  // this many bytes and the rest is left.
  static constexpr size_t kMaxBytes = 64 * 1024;

  // The report text of the file's bytes: the command wrote them in the host
  // charset, as it prints into a pipe; they are read in text mode (CR LF
  // becomes one LF) after the conversion to GBK.
  static std::string TextOfBytes(const std::string& strHostBytes);

  // Reads at most uMaxBytes of the file (a name inside the current folder);
  // bCut tells whether more was there. A character the bound splits is left
  // out whole. False with platform::GetLastError() set when it cannot be
  // opened or leaves the folder.
  static bool Read(const std::string& strName, std::string& strText, bool& bCut,
                   size_t uMaxBytes = kMaxBytes);
};
