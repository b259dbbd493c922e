// The description of the graphics adapter, one line of the check report.
//
// On Windows the description text of the Direct3D 9 adapter identifier of
// adapter 0 (IDirect3D9::GetAdapterIdentifier). On Linux the OpenGL renderer
// string when the program already has a current OpenGL context (the
// renderer's own, which is cheap to ask), else the first display device the
// kernel lists (posix/display_device.h).
// Does not reproduce on Linux: the vendor's marketing name when no OpenGL
// context is current (the kernel lists only ids and the driver).
#pragma once

#include <string>

namespace platform {

// One line of GBK text; "" when no adapter can be named.
std::string GetGraphicsAdapterDescription();

}  // namespace platform
