// Where the Linux backend finds the graphics adapter's name: the current
// OpenGL context, else the display devices the kernel lists. Internal to the
// backend (its tests read fixture folders through it).
#pragma once

#include <string>

namespace platform {

// The renderer string of the calling thread's current OpenGL context, "" when
// there is none. Host charset.
std::string GetOpenGLRendererString();

// The first display device listed under rootHost ("" for the real system
// root, a fixture folder in tests): rootHost + "/sys/class/drm/cardN/device"
// (its driver and PCI ids) and rootHost + "/proc/driver/nvidia/gpus/*/information"
// (the model). Host charset.
std::string GetKernelDisplayDevice(const std::string& rootHost);

}  // namespace platform
