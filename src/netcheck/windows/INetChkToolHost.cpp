/*
 * Default OpenWebAddress: hands the address straight to the platform's OpenUrl.
 */
#include "netcheck/windows/INetChkToolHost.h"

#include "netcheck/platform_client/NetChk_OpenUrl.h"

bool INetChkToolHost::OpenWebAddress(const std::string& strUrl) { return OpenUrl(strUrl); }
