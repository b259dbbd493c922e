// Winsock start-up shared by the socket services of the Windows backend.
// Internal to the win32 backend; include it before <windows.h>.
#pragma once

#include <winsock2.h>

namespace platform {

// Starts Winsock 2.2 once per process (the first caller does it, later ones
// get its result); 0 or the WSAStartup error code. Never cleaned up before
// the process ends: sockets may live until then.
int StartWinsock();

}  // namespace platform
