/*
 * Defines g_DetailInfo, the configuration record that CNetChk_Global works on.
 */
#include "netcheck/app/CNetChk_Config.h"

CNetChk_Config g_DetailInfo;
