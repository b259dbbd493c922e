/*
 * Starting a drag only asks the processor to switch to the drag state.
 */
#include "KE_GUI/input/CNormalHandler.h"

#include "KE_GUI/input/COrbMouseMsgProc.h"

namespace OrbGui {

void CNormalHandler::BeginDragging(COrbMouseMsgProc& proc) { proc.SetNextState(MOUSE_STATE_DRAG); }

}  // namespace OrbGui
