// The test program's own entry in a snapshot of the system's process list,
// beside the file name its image has, for the process list tests of both
// builds.
#pragma once

#include <string>

#include "platform/process_list.h"

struct SelfInProcessList {
  bool bFound = false;
  platform::ProcessEntry entry;  // this process's, when found
  std::string strImageName;      // the file name of GetModulePath, GBK
};

SelfInProcessList FindSelfInProcessList();
