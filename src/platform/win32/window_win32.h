// What the Windows backend's window service gives the drawing device, the
// text input and the desktop of the same backend (and the backend's own
// tests): the system window behind a handle. Internal to the Windows backend.
#pragma once

#include <windows.h>

#include "platform/window.h"

namespace platform {

// The system window behind a handle; null for a stale or null handle.
HWND GetNativeWindow(WindowHandle hWnd);

// The handle of a system window this service made; null for any other.
WindowHandle WindowOfNative(HWND hwnd);

// The program's main window (the first one made and still alive), else null.
WindowHandle GetMainWindow();

// The next frame must be drawn whole: the device lost its picture (a reset).
void MarkWindowExposed(WindowHandle hWnd);

// Makes the desktop of the window system the program's desktop
// (platform/desktop.h); done before main.
void InstallWindowDesktop();

}  // namespace platform
