#include "netcheck/common/CNetChk_ErrorBox.h"

#include "platform/msgbox.h"

const char* const g_szNetChkBoxCaption = "KORU网络检测器";

void NetChk_ShowErrorBox(const char* szText) {
  platform::MessageBox(nullptr, szText, g_szNetChkBoxCaption,
                       platform::MB_OK | platform::MB_ICONERROR);
}
