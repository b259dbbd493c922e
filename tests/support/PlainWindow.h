// A top-level window of the program's window service that does nothing of
// its own (the system's default handling of every message), for the tests
// that need a window to draw on. Destroyed with the object.
#pragma once

#include <cstdint>

#include "platform/window.h"

class PlainWindow {
 public:
  PlainWindow(uint32_t dwStyle, int nX, int nY, int nWidth, int nHeight);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // Null when the window could not be made.
  platform::WindowHandle Handle() const { return m_hWnd; }

 private:
  platform::WindowHandle m_hWnd = nullptr;
};
