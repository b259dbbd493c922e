// Drags a window: the window (and its descendants) follow the mouse, or with
// the self-drag style only its content (OnDragging). The end reports the drop
// target (528) and the dragged window (530) to their parents.
#pragma once

#include "KE_GUI/input/CDragHandler.h"

namespace OrbGui {

class CWndDragHandler : public CDragHandler {
 public:
  using CDragHandler::CDragHandler;
  void Move(const OrbPoint& pt) override;
  void End(const OrbPoint& pt, uintptr_t wParam) override;
};

}  // namespace OrbGui
