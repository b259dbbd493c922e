// The tool's error box of start-up and of fatal errors: no owner, error icon,
// OK only, caption "KORU网络检测器".
#pragma once

void NetChk_ShowErrorBox(const char* szText);

// The caption of the tool's own boxes.
extern const char* const g_szNetChkBoxCaption;
