// The message texts and quality thresholds the engine and the uploader show
// and grade with; the resource tables provide them, tests a table of their own.
#pragma once

#include <string>

class INetChkResources {
 public:
  virtual ~INetChkResources() = default;
  // The text of a message key, or the empty text.
  virtual const std::string& GetMessage(const std::string& strKey) const = 0;
  // Index 0 good, 1 fair, 2 overflow limit (0 = none).
  virtual const int* GetDelayThresholds() const = 0;
  virtual const int* GetLossThresholds() const = 0;
};
