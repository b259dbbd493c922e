// The tool's one configuration record, filled by start-up and handed down to
// the engine and the uploader by reference; only app/ and the windows name it.
#pragma once

#include "netcheck/common/CNetChk_Config.h"

extern CNetChk_Config g_DetailInfo;
