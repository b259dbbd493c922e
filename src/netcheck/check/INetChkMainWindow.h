// What the check engine asks of the tool's main window: drawing the player's
// eye when a run ends and closing it after a fatal error. The tool hands its
// window down through this, so the engine's library links no window service
// and runs the same without a window (the benchmark, the tests).
#pragma once

class INetChkMainWindow {
 public:
  virtual ~INetChkMainWindow() = default;

  // Flashes the window's caption nCount times (a finished run).
  virtual void Flash(int nCount) = 0;
  // Ends the window and with it the tool (a fatal error).
  virtual void Close() = 0;
};
