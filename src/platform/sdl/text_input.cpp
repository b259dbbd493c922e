/*
 * Turns SDL text input on or off and reports its state; both do nothing or answer false until
 * video starts.
 */
#include "platform/text_input.h"

#include <SDL.h>

namespace platform {

void EnableTextInput(bool bOn) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (bOn)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool IsTextInputEnabled() {
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE;
}

}  // namespace platform
