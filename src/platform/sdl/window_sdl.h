// What the SDL backend's window service gives the SDL drawing device (and the
// backend's own tests): the SDL objects behind a window handle. Internal to
// the SDL backend.
#pragma once

#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// The SDL window behind a handle (null for a stale or null handle), so the
// renderer can create its device on it.
SDL_Window* GetSdlWindow(WindowHandle hWnd);

// Creates SDL's renderer of the window (the system's default one, or the
// software renderer when asked), keeping the window where the program placed
// it: to switch a window to OpenGL, SDL destroys and re-creates it at the
// position and size it was created with, which would undo every SetWindowPos
// made before the renderer existed. Null when SDL gives no renderer.
SDL_Renderer* CreateWindowRenderer(WindowHandle hWnd, bool bSoftware);

}  // namespace platform
