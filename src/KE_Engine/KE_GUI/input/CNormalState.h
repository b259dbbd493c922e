// Normal mouse state: a left press is remembered and handed to the target's
// normal handler; moving at least a pixel with the button held over the
// pressed window starts a drag.
#pragma once

#include "KE_GUI/input/CMouseBaseState.h"

namespace OrbGui {

class CNormalState : public CMouseBaseState {
 public:
  using CMouseBaseState::CMouseBaseState;
  void OnEnter() override;
  void OnLButtonDown(unsigned uFlags, int x, int y) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;
};

}  // namespace OrbGui
