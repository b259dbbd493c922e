// A hook of the key processor: sees the messages it asked for before (pre-
// hooks) or instead of (filter hooks) their target.
#pragma once

#include <cstdint>

namespace OrbGui {

class IOrbHook {
 public:
  virtual ~IOrbHook() = default;
  // True when the hook consumes the message (filter hooks only; pre-hooks'
  // answers are ignored).
  virtual bool OnHook(unsigned uMsg, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace OrbGui
