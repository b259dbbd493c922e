// The report text (the CheckContent of the upload and of the result file) as
// the check engine builds it: cleared at the start of a run, command output
// appended, the summary lines put in front at the end. GBK.
#pragma once

#include <string>

class INetChkReport {
 public:
  virtual ~INetChkReport() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& strText) = 0;
  virtual void Prepend(const std::string& strText) = 0;
  virtual const std::string& GetText() const = 0;
};
