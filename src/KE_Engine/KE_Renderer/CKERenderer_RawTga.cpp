/*
 * Recognises the header of a raw 32-bit true-colour TGA and rearranges such a file's pixels into
 * texture order in place. ReadHeader yields the layout the caller uses to read PixelBytes() from
 * uPixelOffset, and ToTextureOrder then runs on the pixels read.
 */
#include "KE_Renderer/CKERenderer_RawTga.h"

#include <algorithm>

namespace {

enum TgaHeaderByte : size_t {
  kIdLength = 0,
  kColourMapType = 1,
  kImageType = 2,
  kWidth = 12,
  kHeight = 14,
  kBitsPerPixel = 16,
  kDescriptor = 17,
};

enum TgaImageType : uint8_t { kTrueColour = 2 };

constexpr uint8_t kTopLeftOrigin = 0x20;

// Little-endian 16 bits: the bytes 0x00, 0x02 give 512.
int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

void SwapRows(uint32_t* pFirst, uint32_t* pSecond, int nWidth) {
  std::swap_ranges(pFirst, pFirst + nWidth, pSecond);
}

}  // namespace

bool CKERenderer_RawTga::ReadHeader(const uint8_t* pHeader, size_t uSize,
                                    KERenderer_RawTgaLayout* pLayout) {
  if (!pHeader || uSize < kHeaderSize) return false;
  // A file with a colour map, any image type other than uncompressed true colour, or another pixel
  // depth is refused.
  if (pHeader[kColourMapType] != 0 || pHeader[kImageType] != kTrueColour ||
      pHeader[kBitsPerPixel] != 32)
    return false;
  const int nWidth = Le16(pHeader + kWidth);
  const int nHeight = Le16(pHeader + kHeight);
  if (nWidth < 1 || nHeight < 1) return false;
  pLayout->nWidth = nWidth;
  pLayout->nHeight = nHeight;
  // The pixels follow the header and the image ID, whose length is the first header byte.
  pLayout->uPixelOffset = kHeaderSize + pHeader[kIdLength];
  pLayout->bBottomUp = (pHeader[kDescriptor] & kTopLeftOrigin) == 0;
  return true;
}

void CKERenderer_RawTga::ToTextureOrder(const KERenderer_RawTgaLayout& layout, uint32_t* pPixels) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // On big-endian hosts each pixel's bytes are reversed, so the file's B, G, R, A order still
  // reads as 0xAARRGGBB.
  for (size_t i = 0; i < layout.PixelCount(); ++i) {
    const uint32_t u = pPixels[i];
    pPixels[i] = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
  }
#endif
  if (!layout.bBottomUp) return;
  const size_t uWidth = static_cast<size_t>(layout.nWidth);
  // The rows meet in the middle: with 5 rows, rows 0 and 4 swap, then rows 1 and 3, and row 2
  // stays.
  for (int nTop = 0, nBottom = layout.nHeight - 1; nTop < nBottom; ++nTop, --nBottom)
    SwapRows(pPixels + nTop * uWidth, pPixels + nBottom * uWidth, layout.nWidth);
}
