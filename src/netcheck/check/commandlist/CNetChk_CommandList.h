// The commands of a check run: the serial commands, the parallel groups by
// type, the target file commands write into and where the report is saved.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "netcheck/check/commandlist/NetChkCommand.h"

using NetChkCommandGroups = std::map<int, std::vector<NetChkCommand>>;

struct CNetChk_CommandList {
  std::string m_strTargetFile;
  std::vector<NetChkCommand> m_vecSerial;
  NetChkCommandGroups m_mapParallel;
  bool m_bShowAdvice = false;

  // The commands of a parallel group, or null when it has none.
  const std::vector<NetChkCommand>* FindGroup(int nType) const;
  void Clear();

  // A configuration the runner can run through: group B needs group A, which
  // decides whether group B runs. On false strWhy says why.
  static bool IsRunnable(const NetChkCommandGroups& mapGroups, std::string& strWhy);
};
