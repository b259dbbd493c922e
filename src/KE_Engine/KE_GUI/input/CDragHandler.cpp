/*
 * Default drag handler: Begin and End only notify the window when one is set; Move does nothing.
 */
#include "KE_GUI/input/CDragHandler.h"

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

void CDragHandler::Begin() {
  if (m_pWnd) m_pWnd->OnDragBegin();
}

void CDragHandler::Move(const OrbPoint& pt) {}

void CDragHandler::End(const OrbPoint& pt, uintptr_t wParam) {
  if (m_pWnd) m_pWnd->OnDragEnd();
}

}  // namespace OrbGui
