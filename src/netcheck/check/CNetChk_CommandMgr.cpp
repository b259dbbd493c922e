/*
 * Builds the engine's context, command source and command runner in that order. An empty module
 * directory in the context is filled with the executable's own directory. Init sets the runner's
 * per-step time limit from the ini, then loads the command list through the source. Shutdown
 * empties the list before shutting the runner down.
 */
#include "netcheck/check/CNetChk_CommandMgr.h"

#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"
#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/profile.h"

namespace {

// An empty module directory is replaced with the executable's directory; a given one is kept.
NetChkEngineContext WithModuleDirectory(const NetChkEngineContext& context) {
  NetChkEngineContext resolved = context;
  if (resolved.m_strModuleDir.empty()) resolved.m_strModuleDir = platform::GetModuleDirectory();
  return resolved;
}

}  // namespace

// Members initialise in the header's declaration order: m_Context first, then m_List, m_Source and
// m_Runner. m_Source and m_Runner therefore see a finished context and list, and reordering the
// declarations would break that.
CNetChk_CommandMgr::CNetChk_CommandMgr(const NetChkEngineContext& context)
    : m_Context(WithModuleDirectory(context)),
      m_Source(m_Context.m_Config, m_Context.m_strModuleDir),
      m_Runner(m_List, m_Context) {
  platform::UseChineseLocale();
}

CNetChk_CommandMgr::~CNetChk_CommandMgr() = default;

bool CNetChk_CommandMgr::Init() {
  const int nDefaultSec = static_cast<int>(CNetChk_CommandRunner::kDefaultStepLimitMs / 1000);
  int nLimitSec = platform::ReadProfileInt("netcheck", "CommandTimeLimitSec", nDefaultSec,
                                                 CNetChk_ConfigChecks::GetIniPath().c_str());
  // A value of 0, a negative value or one above 86400 (one day) falls back to the default; for
  // example, 30 becomes 30000 ms.
  if (nLimitSec <= 0 || nLimitSec > 86400) nLimitSec = nDefaultSec;
  m_Runner.SetStepTimeLimit(static_cast<uint32_t>(nLimitSec) * 1000u);
  // The limit is set before the list loads, and the return value is the source's result alone.
  return m_Source.Init(m_List);
}

void CNetChk_CommandMgr::Shutdown() {
  m_List.Clear();
  m_Runner.Shutdown();
}

void CNetChk_CommandMgr::DeleteWorkFile(const std::string& strName) {
  CNetChk_WorkFiles::Delete(strName);
}
