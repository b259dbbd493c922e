#include "netcheck/check/CNetChk_CommandMgr.h"

// Skeleton bodies, replaced by the configuration and runner work.
CNetChk_CommandMgr::CNetChk_CommandMgr() = default;
CNetChk_CommandMgr::~CNetChk_CommandMgr() = default;
void CNetChk_CommandMgr::Start(int, bool) {}
void CNetChk_CommandMgr::Tick() {}
void CNetChk_CommandMgr::StopAll() {}
void CNetChk_CommandMgr::Shutdown() {}
void CNetChk_CommandMgr::DeleteWorkFile(const std::string&) {}
