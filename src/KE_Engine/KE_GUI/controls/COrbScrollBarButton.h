// The arrow and thumb buttons of a scroll bar. Not a registered class: the
// scroll bar makes them itself. The thumb drags without moving (style bit 30)
// and reports the drag to the bar as event 515 with where along the bar (root
// pixels) the thumb would now begin.
#pragma once

#include "KE_GUI/controls/COrbButton.h"

namespace OrbGui {

// Event of a thumb drag to its scroll bar: wParam 0, lParam the wanted start
// of the thumb (x for a horizontal bar, else y) in root pixels.
constexpr uint32_t EV_THUMB_DRAGGED = 515;

class COrbScrollBarButton : public COrbButton {
 public:
  void SetThumb(bool bThumb, bool bHorizontal) {
    m_bThumb = bThumb;
    m_bHorizontal = bHorizontal;
  }
  bool IsThumb() const { return m_bThumb; }

  void OnDragging(const OrbPoint& ptGrab, const OrbPoint& pt) override;

 private:
  bool m_bThumb = false;
  bool m_bHorizontal = false;
};

}  // namespace OrbGui
