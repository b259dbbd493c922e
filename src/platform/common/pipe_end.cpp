#include "platform/launch.h"

namespace platform {

// Taking another end over is the same on every system: what this end held is
// closed (Reset, the backend's own), the other end is left empty.
PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
  if (this != &other) {
    Reset();
    m_nNative = other.m_nNative;
    other.m_nNative = kNone;
  }
  return *this;
}

}  // namespace platform
