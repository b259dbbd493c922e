#include "KE_GUI/controls/COrbScrollBarButton.h"

namespace OrbGui {

// pt is the mouse in root pixels and ptGrab where inside the thumb it was
// grabbed: the thumb would begin at the mouse minus the grab.
void COrbScrollBarButton::OnDragging(const OrbPoint& ptGrab, const OrbPoint& pt) {
  if (!m_bThumb) return;
  const int nWanted = m_bHorizontal ? pt.x - ptGrab.x : pt.y - ptGrab.y;
  NotifyParent(EV_THUMB_DRAGGED, 0, nWanted);
}

}  // namespace OrbGui
