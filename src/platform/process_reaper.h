// Keeping the tool's descendants in hand, as a Windows job object ends all
// the processes of a job together.
//
// Here the tool makes itself the reaper of its descendants
// (PR_SET_CHILD_SUBREAPER): a process whose parent ends is handed to the tool
// instead of to init, even one that started its own session (setsid), so the
// tool can still find it through the parent links of /proc and end it.
//
// A process started to outlive the tool (the browser opened for the player)
// carries kDetachedEnvironment in its environment, and so do its own
// children; it is left alone.
#pragma once

namespace platform {

// "KORU_DETACHED=1": the environment entry of processes left alone.
extern const char* const kDetachedEnvironment;

// Makes this process the reaper of its orphaned descendants; false (errno set)
// when the system refuses.
bool BecomeSubreaper();

// Ends every descendant of this process that is not detached (SIGKILL), again
// and again until none is left running or nTimeoutMs has passed, and reaps
// the ended ones that were handed to this process. The children started
// through process.h (in a process group of their own within this session)
// are ended but left unreaped: their handles still refer to them. Returns the
// number of processes ended.
int EndDescendants(int nTimeoutMs = 2000);

// Reaps descendants that were handed to this process and have ended, so none
// stays a zombie; children started through process.h are left to their handles.
void ReapOrphans();

}  // namespace platform
