// Starting the drawing system ahead of the first window's device. On Windows
// that is Direct3D, whose start loads the display driver (about half a second
// under Wine), and it can run beside the rest of the program's start. On
// Linux SDL's video starts with the first window, on the main thread, and
// there is nothing to start ahead.
#pragma once

#include <thread>

namespace platform {

// Starts the drawing system on a worker thread and returns at once; the
// first device waits for it if need be. Its end waits for the worker: the
// process must not end while the worker is inside the driver's start.
class VideoPreload {
 public:
  VideoPreload();
  ~VideoPreload();
  VideoPreload(const VideoPreload&) = delete;
  VideoPreload& operator=(const VideoPreload&) = delete;

 private:
  std::thread m_Worker;
};

}  // namespace platform
