#include "netcheck/app/CNetChk_MainWindowAlerts.h"

#include "platform/window.h"

void CNetChk_MainWindowAlerts::Flash(int nCount) { 
  platform::FlashWindow(m_hWnd, static_cast<unsigned>(nCount));
}

// Destroying the main window ends the message loop and with it the tool.
void CNetChk_MainWindowAlerts::Close() { platform::SendMsg(m_hWnd, platform::Msg::kDestroy, 0, 0); }
