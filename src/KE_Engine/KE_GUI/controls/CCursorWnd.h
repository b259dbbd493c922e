// A button used as a cursor picture: it shows its normal look and never takes
// the mouse, so it can sit under the pointer.
#pragma once

#include "KE_GUI/controls/COrbButton.h"

namespace OrbGui {

class CCursorWnd : public COrbButton {
  ORB_DECLARE_WND_CLASS()

 public:
  void OnCreate() override;
};

}  // namespace OrbGui
