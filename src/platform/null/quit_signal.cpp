/*
 * No quit signals are caught here, so none is taken.
 */
#include "platform/quit_signal.h"

namespace platform {

bool CatchQuitSignals() { return false; }
int TakeQuitSignal() { return 0; }

}  // namespace platform
