// What every fuzz target shares: the log kept quiet (nothing written to a
// file or the console, so a run measures the reader and nothing else).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "KE_Kernal/misc/KEKernal_Log.h"

inline void QuietLog() {
  CKEKernal_Log& log = CKEKernal_Log::Get();
  log.SetFileLevel(6);
  log.SetDisplayLevel(6);
}

inline std::string BytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
