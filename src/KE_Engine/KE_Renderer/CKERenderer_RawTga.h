// The TGA files the GUI's pictures come in: uncompressed true colour of 32
// bits a pixel. Their pixel bytes (B, G, R, A) are already the texture's
// 0xAARRGGBB in memory, so they can be read straight into a texture's pixels
// without a decoder pass.
#pragma once

#include <cstddef>
#include <cstdint>

// Where and how a raw TGA keeps its pixels.
struct KERenderer_RawTgaLayout {
  int nWidth = 0;
  int nHeight = 0;
  size_t uPixelOffset = 0;  // from the start of the file
  bool bBottomUp = false;   // rows stored bottom row first

  size_t PixelCount() const { return static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight); }
  size_t PixelBytes() const { return PixelCount() * 4; }
};

class CKERenderer_RawTga {
 public:
  static constexpr size_t kHeaderSize = 18;

  // True when the header bytes describe a raw TGA (no colour map, true
  // colour, not run-length coded, 32 bits a pixel) of at least 1 x 1; other
  // TGA kinds and other formats are left to the general decoder. The right-
  // to-left bit is ignored, as the general decoder ignores it.
  static bool ReadHeader(const uint8_t* pHeader, size_t uSize, KERenderer_RawTgaLayout* pLayout);

  // Turns pixels as stored in the file (PixelBytes() of them copied into
  // pPixels) into texture order: top row first, 0xAARRGGBB.
  static void ToTextureOrder(const KERenderer_RawTgaLayout& layout, uint32_t* pPixels);
};
