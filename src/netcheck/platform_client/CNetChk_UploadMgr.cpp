#include "netcheck/platform_client/CNetChk_UploadMgr.h"

// Skeleton bodies, replaced by the upload work.
void CNetChk_UploadMgr::Start() {}
void CNetChk_UploadMgr::Update() {}
void CNetChk_UploadMgr::Shutdown() {}
