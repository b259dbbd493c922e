// A pass-through container: every event of its children goes on to its own
// parent with the original sender, and mouse moves go on to the parent too.
#pragma once

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

class COrbMiddlewareWnd : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                    intptr_t lParam) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;
};

}  // namespace OrbGui
