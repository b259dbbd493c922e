// The peek-message loop of the tool: one window message at a time, and one
// frame (CNetChk_Global::Tick) whenever the queue is empty.
#pragma once

#include <cstdint>

#include "platform/window.h"

class CNetChk_MainLoop {
 public:
  // The GUI root's message entry.
  using RootMsgProc = bool (*)(unsigned uMsg, uintptr_t wParam, intptr_t lParam);

  // Runs until the quit message is taken, ticking g_NetChkGlobal whenever no
  // message waits; returns the quit message's code.
  static int Run();

  // One taken message: a key message while Alt is down goes straight to the
  // GUI root (when there is one) and is neither translated nor dispatched, so
  // Alt combinations reach the GUI without the system's menu handling; every
  // other message is translated and dispatched.
  static void HandleMessage(const platform::MSG& msg, bool bHasRoot, RootMsgProc pfnRoot);

  static bool IsKeyMessage(unsigned uMsg);
};
