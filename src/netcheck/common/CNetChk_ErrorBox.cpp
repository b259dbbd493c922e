/*
 * Shows the tool's error text in an owner-less OK box with error icon and caption.
 */
#include "netcheck/common/CNetChk_ErrorBox.h"

#include "platform/msgbox.h"

const char* const g_szNetChkBoxCaption = "KORU网络检测器";

void NetChk_ShowErrorBox(const char* szText) {
  platform::ShowMessageBox(nullptr, szText, g_szNetChkBoxCaption,
                       platform::Mb::kOk | platform::Mb::kIconError);
}
