#include "netcheck/check/CNetChk_CommandMgr.h"

// Skeleton body, replaced by the command configuration work.
bool CNetChk_CommandMgr::Init() { return true; }
