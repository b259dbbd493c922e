/*
 * Each graphics query returns an empty string, as no adapter or renderer is named.
 */
#include "platform/graphics_adapter.h"

namespace platform {

std::string GetGraphicsAdapterDescription() { return std::string(); }
std::string GetOpenGLRendererString() { return std::string(); }
std::string GetKernelDisplayDevice(const std::string& /*rootHost*/) { return std::string(); }

}  // namespace platform
