// Carry state: a window rides with the mouse (item carrying); messages go no
// further while the carried window is visible.
#pragma once

#include "KE_GUI/input/CMouseBaseState.h"

namespace OrbGui {

class CCarryState : public CMouseBaseState {
 public:
  using CMouseBaseState::CMouseBaseState;
  bool HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;
};

}  // namespace OrbGui
