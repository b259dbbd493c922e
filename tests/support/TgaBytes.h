// Pictures for tests and benchmarks: uncompressed 32-bit TGA files as the
// tool's client folder holds them, built in memory.
#pragma once

#include <cstdint>
#include <vector>

// An uncompressed 32-bit TGA, top row first, of 0xAARRGGBB pixels.
inline std::vector<uint8_t> MakeTga(int nWidth, int nHeight, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;  // true colour, uncompressed
  out[12] = nWidth & 0xFF;
  out[13] = (nWidth >> 8) & 0xFF;
  out[14] = nHeight & 0xFF;
  out[15] = (nHeight >> 8) & 0xFF;
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, top-left origin
  out.reserve(out.size() + pixels.size() * 4);
  for (uint32_t p : pixels) {
    out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
  }
  return out;
}
