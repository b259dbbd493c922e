/*
 * Mutex-guarded, bounded capture of a child's output; Take hands over what was kept and leaves the
 * store empty.
 */
#include "platform/common/kept_output.h"

#include <algorithm>

namespace platform {

void KeptOutput::Keep(const char* data, size_t n) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // With a bound of 10 and 8 bytes kept, a 5-byte chunk appends 2; once full, further chunks are
  // dropped.
  if (m_strKept.size() < m_uKeepBytes) m_strKept.append(data, std::min(n, m_uKeepBytes - m_strKept.size()));
}

std::string KeptOutput::Take() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::string kept;
  kept.swap(m_strKept);
  return kept;
}

void KeptOutput::Clear() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_strKept.clear();
}

}  // namespace platform
