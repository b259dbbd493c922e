#include "KE_GUI/input/CMouseBaseState.h"

#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "platform/window.h"

namespace OrbGui {

bool CMouseBaseState::HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  const unsigned uFlags = static_cast<unsigned>(wParam);
  const int x = m_pProc->GetMouseX();
  const int y = m_pProc->GetMouseY();
  switch (uMsg) {
    case platform::WM_LBUTTONDOWN: OnLButtonDown(uFlags, x, y); break;
    case platform::WM_LBUTTONUP: OnLButtonUp(uFlags, x, y); break;
    case platform::WM_RBUTTONDOWN: OnRButtonDown(uFlags, x, y); break;
    case platform::WM_RBUTTONUP: OnRButtonUp(uFlags, x, y); break;
    case platform::WM_MOUSEMOVE: OnMouseMove(uFlags, x, y); break;
    default: break;
  }
  return false;
}

}  // namespace OrbGui
