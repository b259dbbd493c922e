// Named events standing in for CreateEvent/OpenEvent with a name, SetEvent,
// WaitForSingleObject and CloseHandle, the way one process tells another (a
// watcher such as the game launcher) that something happened.
//
// On this platform a named event is a POSIX named semaphore. The Windows name
// is mapped by putting "/" in front and turning every '/' or '\' inside it into
// '_' (POSIX allows no other '/'), so "KORUClientCrashPID:1234" becomes
// "/KORUClientCrashPID:1234" (visible as /dev/shm/sem.KORUClientCrashPID:1234).
// The semaphore is created readable and writable by the same user only.
//
// Reproduces: signalling by name whether or not a watcher opened the event
// first, and waiting for it with a time limit. Does not reproduce: a
// manual-reset event that stays set for every waiter (each signal wakes one
// wait); the object's removal when the last handle closes (it stays until a
// watcher calls RemoveNamedEvent, as a semaphore outlives the process).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The host name of a named event ("/KORUClientCrashPID:1234").
std::string NamedEventHostName(const char* name);

// Creates or opens the event, sets it and closes the handle. Returns false
// (GetLastError-style code in errno) when the event cannot be had.
bool SignalNamedEvent(const char* name);

// Watcher side: creates or opens the event and waits until it is set or
// timeoutMs have passed (0 only tests it). Returns true when it was set.
bool WaitNamedEvent(const char* name, uint32_t timeoutMs);

// Removes the event's name from the system.
bool RemoveNamedEvent(const char* name);

}  // namespace platform
