/*
 * Times each frame from its first FrameBegins to FramePresented, keeps the total, the maximum and
 * the first frame's time, and writes the KORU_FRAME_TRACE lines to stderr.
 */
#include "platform/common/frame_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

long long EpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool FrameTrace::Requested() {
  const char* value = std::getenv("KORU_FRAME_TRACE");
  return value && std::strcmp(value, "1") == 0;
}

void FrameTrace::WindowShown() {
  // Function-local static, so the line is written at most once per process, whichever window shows
  // first.
  static bool s_bTraced = false;
  if (s_bTraced || !Requested()) return;
  s_bTraced = true;
  std::fprintf(stderr, "KORU_FRAME_TRACE shown_epoch_ms=%lld\n", EpochMs());
}

void FrameTrace::FrameBegins() {
  // Later begin calls within one frame keep the first start time.
  if (!m_bEnabled || m_bInFrame) return;
  m_bInFrame = true;
  m_FrameStart = Clock::now();
}

void FrameTrace::FramePresented() {
  if (!m_bEnabled) return;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_FrameStart).count();
  // A present with no begin still counts as a frame but adds no time.
  if (m_bInFrame) {
    if (m_nFrames == 0) m_fFirstMs = ms;
    m_fTotalMs += ms;
    m_fMaxMs = std::max(m_fMaxMs, ms);
  }
  m_bInFrame = false;
  // Written once at the first present and flushed, so a watching script sees it while the program
  // runs.
  if (m_nFrames++ == 0) {
    std::fprintf(stderr, "KORU_FRAME_TRACE first_present_epoch_ms=%lld\n", EpochMs());
    std::fflush(stderr);
  }
}

FrameTrace::~FrameTrace() {
  // Nothing is written for a disabled trace or one with no frames, which also keeps the mean from
  // dividing by zero.
  if (!m_bEnabled || m_nFrames == 0) return;
  std::fprintf(stderr, "KORU_FRAME_TRACE frames=%ld mean_ms=%.3f max_ms=%.3f first_ms=%.3f\n",
               m_nFrames, m_fTotalMs / static_cast<double>(m_nFrames), m_fMaxMs, m_fFirstMs);
}

}  // namespace platform
