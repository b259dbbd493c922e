#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/charset.h"

namespace platform {

bool GetClipboardTextGbk(std::string& strGbk) {
  strGbk.clear();
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return false;
  char* szUtf8 = SDL_GetClipboardText();
  if (!szUtf8) return false;
  const bool bHasText = szUtf8[0] != '\0';
  if (bHasText) strGbk = Utf8ToGbk(szUtf8);
  SDL_free(szUtf8);
  return bHasText;
}

bool SetClipboardTextGbk(std::string_view gbk) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // The clipboard takes a C string: the text ends at its first NUL.
  const std::string strUtf8 = GbkToUtf8(gbk.substr(0, gbk.find('\0')));
  return SDL_SetClipboardText(strUtf8.c_str()) == 0;
}

}  // namespace platform
