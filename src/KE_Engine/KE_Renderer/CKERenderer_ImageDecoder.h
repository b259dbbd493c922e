// Decodes an image file's bytes (TGA, PNG) into 32-bit ARGB pixels. Raw
// 32-bit TGA pixels are copied as they are; everything else goes through
// stb_image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "KE_Renderer/CKERenderer_Types.h"

struct KERenderer_Image {
  int nWidth = 0;
  int nHeight = 0;
  KERenderer_Pixels pixels;  // 0xAARRGGBB, row after row
};

class CKERenderer_ImageDecoder {
 public:
  // Decodes the bytes; false with a reason in *pstrError when they are not an
  // image the decoder knows, are cut short, or claim a width or height of 0 or
  // above nMaxSide (checked before any pixel memory is taken). The pixel
  // memory is taken without clearing: every pixel is written.
  static bool Decode(const uint8_t* pData, size_t uSize, int nMaxSide, KERenderer_Image* pImage,
                     std::string* pstrError);
};
