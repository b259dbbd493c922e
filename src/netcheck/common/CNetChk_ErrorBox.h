// The tool's error box, of start-up and of the engine's fatal errors alike:
// no owner, error icon, OK only, the tool's caption.
#pragma once

// The caption of the tool's own boxes.
extern const char* const g_szNetChkBoxCaption;

void NetChk_ShowErrorBox(const char* szText);
