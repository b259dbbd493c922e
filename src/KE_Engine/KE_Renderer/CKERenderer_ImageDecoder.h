// Decodes an image file's bytes (TGA, PNG) into 32-bit ARGB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KERenderer_Image {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
};

class CKERenderer_ImageDecoder {
 public:
  // Decodes the bytes; false with a reason in *pstrError when they are not an
  // image the decoder knows, are cut short, or claim a width or height of 0 or
  // above nMaxSide (checked before any pixel memory is taken).
  static bool Decode(const uint8_t* pData, size_t uSize, int nMaxSide, KERenderer_Image* pImage,
                     std::string* pstrError);
};
