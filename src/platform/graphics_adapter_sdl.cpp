#include <SDL.h>

#include "platform/graphics_adapter.h"

namespace platform {

std::string GetOpenGLRendererString() {
  // Creating a context only to ask for its name would cost a window; the
  // renderer's context is used when it is current on this thread.
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return std::string();
  using GetStringFn = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return std::string();
  const unsigned kGlRenderer = 0x1F01;
  const unsigned char* text = getString(kGlRenderer);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace platform
