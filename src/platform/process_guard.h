// Ending the commands' processes with the tool, also when the tool is killed
// outright (SIGKILL), as the processes of a Windows job object end with the
// job's last handle.
//
// Each child started with LaunchOptions::bEndWithTool gets SIGKILL from the
// system when the tool's thread that started it ends (a parent-death
// signal). That reaches the child only: what it starts itself (the ping a
// batch file's shell runs) and a program whose file carries capabilities
// (ping here) do not keep the signal. So the tool also starts a watcher, a
// small shell of its own process group that leaves the tool's reaper alone
// (it carries the detached mark, process_reaper.h). The launcher names the
// process group of every such child to the watcher while it runs and, once
// the tool's end of their connection closes (the tool has ended, however),
// the watcher kills the groups still named.
//
// On Windows the job objects of the children do this themselves: nothing is
// started and this only says so.
#pragma once

namespace platform {

// Starts the watcher; false (GetLastError() set) when it cannot be started,
// the children then end only through their parent-death signal.
bool StartProcessGuard();

}  // namespace platform
