// Named events standing in for CreateEvent/OpenEvent with a name, SetEvent,
// WaitForSingleObject and CloseHandle, the way one process tells another (a
// watcher such as the game launcher) that something happened.
//
// Windows: an auto-reset event of that name (each signal wakes one wait). A
// Windows event goes away with its last handle, so the signalling process
// keeps its handle open until RemoveNamedEvent or its own end: a watcher
// sees the signal when it opened the event first or opens it while the
// signalling process still runs. RemoveNamedEvent closes the handle this
// process kept (false when it kept none).
//
// Linux: a POSIX named semaphore. The Windows name is mapped by putting "/"
// in front and turning every '/' or '\' inside it into '_' (POSIX allows no
// other '/'), so "KORUClientCrashPID:1234" becomes "/KORUClientCrashPID:1234"
// (visible as /dev/shm/sem.KORUClientCrashPID:1234). The semaphore is created
// readable and writable by the same user only, each signal wakes one wait,
// and it stays until a watcher calls RemoveNamedEvent (a semaphore outlives
// the process).
//
// Reproduces: signalling by name whether or not a watcher opened the event
// first, and waiting for it with a time limit.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The host name of a named event ("/KORUClientCrashPID:1234" on Linux, the
// name itself on Windows).
std::string NamedEventHostName(const char* name);

// Creates or opens the event, sets it and closes the handle. Returns false
// (GetLastError-style code in errno) when the event cannot be had.
bool SignalNamedEvent(const char* name);

// Watcher side: creates or opens the event and waits until it is set or
// timeoutMs have passed (0 only tests it). Returns true when it was set.
bool WaitNamedEvent(const char* name, uint32_t timeoutMs);

// Removes the event's name from the system (see above for Windows).
bool RemoveNamedEvent(const char* name);

}  // namespace platform
