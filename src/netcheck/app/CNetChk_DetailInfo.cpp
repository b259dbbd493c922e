/*
 * Defines g_DetailInfo, the record its header declares extern for the tool.
 */
#include "netcheck/app/CNetChk_DetailInfo.h"

CNetChk_Config g_DetailInfo;
