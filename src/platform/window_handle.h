// The opaque handle of a top-level window (HWND). Only the window service
// knows what is behind it; everything else passes it around.
#pragma once

namespace platform {

struct WindowImpl;
using WindowHandle = WindowImpl*;

}  // namespace platform
