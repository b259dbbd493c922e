/*
 * Turns off hit testing after button creation, so the pointer passes through.
 */
#include "KE_GUI/controls/CCursorWnd.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(CCursorWnd, OrbGui::COrbButton)

void CCursorWnd::OnCreate() {
  COrbButton::OnCreate();
  SetHitEnabled(false);
}

}  // namespace OrbGui
