// The log line of a check stopped by the player: where the engine was and,
// when that step runs one command, the command's content.
#pragma once

#include <string>

#include "netcheck/windows/INetChkToolHost.h"

class CNetChkStopLogText {
 public:
  // Old mode names command i; new mode at step 0 or 1 names the parallel
  // step; new mode at step i >= 2 names serial command i - 2. A step outside
  // the serial list gives an empty content rather than reading past it.
  static std::string Build(const NetChkRunPosition& position);
};
