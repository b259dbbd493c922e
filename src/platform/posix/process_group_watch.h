// Internal to the Linux backend: the launcher names the process group of
// each child that must end with the tool to the watcher of process_guard.h,
// and takes it back once the group's leader has been reaped (its number may
// then name another group). Nothing happens without a watcher.
#pragma once

namespace platform {

void GuardProcessGroup(int nGroup);
void ReleaseProcessGroup(int nGroup);

}  // namespace platform
