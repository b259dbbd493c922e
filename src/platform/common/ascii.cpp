/*
 * True when every byte is below 0x80; an empty text counts.
 */
#include "platform/common/ascii.h"

namespace platform {

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace platform
