// The millisecond clock the controls read for blinking, countdowns, the click
// interval and held-button repeats. It is the system tick unless a program
// (or a test) hands in another source.
#pragma once

#include <cstdint>

namespace OrbGui {

class COrbTickSource {
 public:
  using TickFn = uint32_t (*)();
  static uint32_t Now();
  // Null restores the system tick.
  static void SetSource(TickFn pfn);

 private:
  static TickFn s_pfnSource;
};

}  // namespace OrbGui
