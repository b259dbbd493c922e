// The description of the graphics adapter, standing in for the description
// text of the Direct3D 9 adapter identifier of adapter 0.
//
// Reproduces: one line naming the adapter, empty when there is none. Here it
// is the OpenGL renderer string when the program already has a current OpenGL
// context (the renderer's own, which is cheap to ask), else the first display
// device the kernel lists: the first /sys/class/drm/cardN with its driver and
// PCI ids, else the model of the first GPU under /proc/driver/nvidia/gpus.
// Does not reproduce: the vendor's marketing name when no OpenGL context is
// current (the kernel lists only ids and the driver).
#pragma once

#include <string>

namespace platform {

// GBK text; "" when no adapter can be named.
std::string GetGraphicsAdapterDescription();

// The renderer string of the calling thread's current OpenGL context, "" when
// there is none. Host charset.
std::string GetOpenGLRendererString();

// The first display device listed under rootHost ("" for the real system
// root, a fixture folder in tests): rootHost + "/sys/class/drm/cardN/device"
// and rootHost + "/proc/driver/nvidia/gpus/*/information". Host charset.
std::string GetKernelDisplayDevice(const std::string& rootHost);

}  // namespace platform
