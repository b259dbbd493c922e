// The standard normal handler: a drag starts when the mouse moves with the
// button held.
#pragma once

#include "KE_GUI/input/CMouseBaseEventHandler.h"

namespace OrbGui {

class CNormalHandler : public CMouseBaseEventHandler {
 public:
  using CMouseBaseEventHandler::CMouseBaseEventHandler;
  void BeginDragging(COrbMouseMsgProc& proc) override;
};

}  // namespace OrbGui
