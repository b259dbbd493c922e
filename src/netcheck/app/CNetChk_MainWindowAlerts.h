// The tool's main window as the check engine sees it: the platform window
// calls behind INetChkMainWindow, so that the engine below app/ calls no
// window service itself.
#pragma once

#include "netcheck/check/INetChkMainWindow.h"
#include "platform/window_handle.h"

class CNetChk_MainWindowAlerts final : public INetChkMainWindow {
 public:
  void SetWindow(platform::WindowHandle hWnd) { m_hWnd = hWnd; }

  void Flash(int nCount) override;
  void Close() override;

 private:
  platform::WindowHandle m_hWnd = nullptr;
};
