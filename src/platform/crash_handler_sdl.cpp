#include "platform/crash_handler.h"

#include <SDL.h>

namespace platform {

void ShowMouseCursor() {
  // Without a video subsystem there is no window and no cursor to show.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
