// What the check engine is handed at construction: the configuration record it
// reads the server from, the report it writes, the activity state it drives,
// the texts and thresholds it shows and grades with, and the executable's
// folder (where checklist\ and the command-list files lie).
#pragma once

#include <string>

#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/common/INetChkActivity.h"
#include "netcheck/common/INetChkReport.h"
#include "netcheck/common/INetChkResources.h"

struct NetChkEngineContext {
  const CNetChk_Config& m_Config;
  INetChkReport& m_Report;
  INetChkActivity& m_Activity;
  const INetChkResources& m_Resources;
  std::string m_strModuleDir;  // with its trailing separator; "" = the executable's folder
};
