/*
 * Shared message splitting of the mouse states: HandleMessage takes the flags from wParam and the
 * position from the processor, not from lParam, calls the matching handler and returns false so
 * the processor keeps delivering.
 */
#include "KE_GUI/input/CMouseBaseState.h"

#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "platform/window.h"

namespace OrbGui {

bool CMouseBaseState::HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  const unsigned uFlags = static_cast<unsigned>(wParam);
  const int x = m_pProc->GetMouseX();
  const int y = m_pProc->GetMouseY();
  switch (uMsg) {
    case platform::Msg::kLButtonDown: OnLButtonDown(uFlags, x, y); break;
    case platform::Msg::kLButtonUp: OnLButtonUp(uFlags, x, y); break;
    case platform::Msg::kRButtonDown: OnRButtonDown(uFlags, x, y); break;
    case platform::Msg::kRButtonUp: OnRButtonUp(uFlags, x, y); break;
    case platform::Msg::kMouseMove: OnMouseMove(uFlags, x, y); break;
    default: break;
  }
  return false;
}

}  // namespace OrbGui
