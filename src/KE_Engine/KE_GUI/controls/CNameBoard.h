// The hover caption board: one per manager, created from a layout the first
// time it is needed. It is never a mouse target; while shown it follows the
// mouse, centred horizontally on the cursor with its centre 10 pixels below
// it (the manager hides the system cursor meanwhile).
#pragma once

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

class CNameBoard : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr int kBelowCursor = 10;

  // Moves the board to its place for a cursor at (x, y), root pixels.
  void FollowCursor(int x, int y);

  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace OrbGui
