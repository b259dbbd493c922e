// Drag state: the pressed window's drag handler follows the mouse until the
// button is released (or a move arrives without it); keys are off meanwhile.
// Messages go no further than this state.
#pragma once

#include "KE_GUI/input/CMouseBaseState.h"

namespace OrbGui {

class CDragState : public CMouseBaseState {
 public:
  using CMouseBaseState::CMouseBaseState;
  bool HandleMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) override;
  void OnEnter() override;
  void OnLeave() override;
  void OnLButtonUp(unsigned uFlags, int x, int y) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;

 private:
  void EndDrag(uintptr_t wParam);
  uintptr_t m_wParam = 0;
};

}  // namespace OrbGui
