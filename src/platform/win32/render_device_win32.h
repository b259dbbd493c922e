// What the Windows backend's drawing device takes from outside: the maker of
// the Direct3D 9 runtime its devices are created from. The backend's own
// tests hand in a runtime that wraps the system's, to drive the device
// through the states the system cannot be made to show on demand (a lost
// device). Internal to the Windows backend.
#pragma once

#include <d3d9.h>

#include <functional>

namespace platform {

// Makes the Direct3D 9 runtime (one reference for the caller); null when it
// cannot.
using Direct3DMaker = std::function<IDirect3D9*()>;

// Devices created from now on come from a runtime the maker makes; an empty
// maker goes back to the system's Direct3DCreate9. The runtime made so far is
// let go: devices made from it keep it alive as long as they live.
void SetDirect3DMaker(Direct3DMaker maker);

}  // namespace platform
