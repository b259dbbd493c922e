/*
 * Pumps window messages until quit and runs one tool frame through g_NetChkGlobal.Tick whenever
 * the queue is empty; key messages with Alt held go to the GUI root instead of normal dispatch.
 */
#include "netcheck/app/CNetChk_MainLoop.h"

#include "netcheck/app/CNetChk_Global.h"

bool CNetChk_MainLoop::IsKeyMessage(unsigned uMsg) {
  return uMsg == platform::Msg::kKeyDown || uMsg == platform::Msg::kKeyUp ||
         uMsg == platform::Msg::kSysKeyDown || uMsg == platform::Msg::kSysKeyUp;
}

void CNetChk_MainLoop::HandleMessage(const platform::MSG& msg, bool bHasRoot,
                                     RootMsgProc pfnRoot) {
  // Alt key messages are neither translated nor dispatched, even when the root leaves them alone.
  if (bHasRoot && pfnRoot && IsKeyMessage(msg.message) && platform::IsAltDown()) {
    pfnRoot(msg.message, msg.wParam, msg.lParam);
    return;
  }
  platform::TranslateMessage(&msg);
  platform::DispatchMsg(&msg);
}

int CNetChk_MainLoop::Run() {
  platform::MSG msg;
  while (msg.message != platform::Msg::kQuit) {
    if (platform::PeekMsg(&msg, nullptr, 0, 0, platform::Pm::kRemove)) {
      HandleMessage(msg, g_NetChkGlobal.HasGuiRoot(),
                    [](unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
                      return g_NetChkGlobal.OfferToGuiRoot(uMsg, wParam, lParam);
                    });
    } else {
      g_NetChkGlobal.Tick();
    }
  }
  // The quit message's wParam becomes the exit code.
  return static_cast<int>(msg.wParam);
}
