/*
 * Names the graphics adapter from the current OpenGL renderer, else from kernel-listed devices,
 * and returns it as GBK.
 */
#include "platform/charset.h"
#include "platform/desktop.h"
#include "platform/graphics_adapter.h"
#include "platform/posix/display_device.h"

namespace platform {

std::string GetOpenGLRendererString() { return GetDesktop().OpenGLRendererString(); }

std::string GetGraphicsAdapterDescription() {
  std::string description = GetOpenGLRendererString();
  // An empty root reads the live system folders.
  if (description.empty()) description = GetKernelDisplayDevice("");
  return Utf8ToGbk(description);
}

}  // namespace platform
