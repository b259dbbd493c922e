// With KORU_FRAME_TRACE=1 in the environment a window's drawing device writes
// to stderr when it presents its first frame (wall-clock milliseconds since
// the epoch, so a script can measure the time from start to the first
// picture) and, when it goes, how many frames it presented and how long
// drawing and presenting them took (the first one, which uploads every
// texture it shows, also on its own). The window service writes the moment
// the first window stands on the screen. Off-screen devices stay silent.
// Shared by the drawing devices of both backends, so the figures of the two
// builds are measured alike.
#pragma once

#include <chrono>

namespace platform {

class FrameTrace {
 public:
  // True when KORU_FRAME_TRACE=1.
  static bool Requested();
  // Writes "shown_epoch_ms" the first time it is called in the process.
  static void WindowShown();

  explicit FrameTrace(bool enabled = false) : m_bEnabled(enabled) {}
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  void Enable(bool enabled) { m_bEnabled = enabled; }
  // Drawing of a frame starts (the first call of a frame counts).
  void FrameBegins();
  void FramePresented();

 private:
  using Clock = std::chrono::steady_clock;
  bool m_bEnabled = false;
  bool m_bInFrame = false;
  Clock::time_point m_FrameStart;
  long m_nFrames = 0;
  double m_fTotalMs = 0;
  double m_fMaxMs = 0;
  double m_fFirstMs = 0;
};

}  // namespace platform
