// The first bytes of a child's output up to a bound, kept by the worker that
// drains its pipe while the caller may take them; what comes after the bound
// is discarded. Internal to the platform layer (PipeCollector).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace platform {

class KeptOutput {
 public:
  explicit KeptOutput(size_t keepBytes) : m_uKeepBytes(keepBytes) {}
  KeptOutput(const KeptOutput&) = delete;
  KeptOutput& operator=(const KeptOutput&) = delete;

  // Keeps what still fits under the bound.
  void Keep(const char* data, size_t n);
  // Everything kept so far; nothing is kept afterwards.
  std::string Take();
  void Clear();

 private:
  const size_t m_uKeepBytes;
  std::mutex m_Mutex;
  std::string m_strKept;  // the bytes as the child wrote them, at most m_uKeepBytes
};

}  // namespace platform
