/*
 * Decodes an image in memory into 0xAARRGGBB pixels. A layout that CKERenderer_RawTga recognises
 * is copied and reordered directly; anything else goes to stb_image. stb_image is first asked only
 * for the size, so an oversized picture is refused before decoding. Each failure returns false
 * with a short reason in the optional error string.
 */
#include "KE_Renderer/CKERenderer_ImageDecoder.h"

#include <climits>
#include <cstring>

#include "KE_Renderer/CKERenderer_RawTga.h"

// The decoder is stb_image, built here for the two formats the GUI's pictures
// come in; it reads from memory only, so pack entries need no temporary files.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb itself refuses any side above 16384, whatever nMaxSide allows.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Returns false so a caller can fail in one statement.
bool Fail(std::string* pstrError, const char* szWhy) {
  if (pstrError) *pstrError = szWhy;
  return false;
}

bool DecodeRawTga(const uint8_t* pData, size_t uSize, const KERenderer_RawTgaLayout& layout,
                  int nMaxSide, KERenderer_Image* pImage, std::string* pstrError) {
  if (layout.nWidth > nMaxSide || layout.nHeight > nMaxSide) return Fail(pstrError, "too large");
  // The check uses two tests so the subtraction cannot wrap: with 10 bytes and pixels at offset
  // 18, the first test already fails.
  if (uSize < layout.uPixelOffset || uSize - layout.uPixelOffset < layout.PixelBytes())
    return Fail(pstrError, "cut short");
  pImage->pixels = KERenderer_AllocatePixels(layout.PixelCount());
  if (!pImage->pixels) return Fail(pstrError, "out of memory");
  std::memcpy(pImage->pixels.get(), pData + layout.uPixelOffset, layout.PixelBytes());
  CKERenderer_RawTga::ToTextureOrder(layout, pImage->pixels.get());
  pImage->nWidth = layout.nWidth;
  pImage->nHeight = layout.nHeight;
  return true;
}

}  // namespace

bool CKERenderer_ImageDecoder::Decode(const uint8_t* pData, size_t uSize, int nMaxSide,
                                      KERenderer_Image* pImage, std::string* pstrError) {
  if (!pData || uSize == 0) return Fail(pstrError, "empty");
  // stb takes the length as an int.
  if (uSize > static_cast<size_t>(INT_MAX)) return Fail(pstrError, "too large");
  KERenderer_RawTgaLayout layout;
  // When the header is not a raw layout, the bytes go to stb.
  if (CKERenderer_RawTga::ReadHeader(pData, uSize, &layout))
    return DecodeRawTga(pData, uSize, layout, nMaxSide, pImage, pstrError);
  const int nSize = static_cast<int>(uSize);
  int nWidth = 0, nHeight = 0, nChannels = 0;
  if (!stbi_info_from_memory(pData, nSize, &nWidth, &nHeight, &nChannels))
    return Fail(pstrError, stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  if (nWidth <= 0 || nHeight <= 0) return Fail(pstrError, "zero size");
  if (nWidth > nMaxSide || nHeight > nMaxSide) return Fail(pstrError, "too large");
  // Asking for 4 components gives RGBA bytes whatever the file holds; nChannels gets the file's
  // own count.
  stbi_uc* pRgba = stbi_load_from_memory(pData, nSize, &nWidth, &nHeight, &nChannels, 4);
  if (!pRgba) return Fail(pstrError, stbi_failure_reason() ? stbi_failure_reason() : "corrupt");
  const size_t uCount = static_cast<size_t>(nWidth) * nHeight;
  pImage->pixels = KERenderer_AllocatePixels(uCount);
  if (!pImage->pixels) {
    stbi_image_free(pRgba);
    return Fail(pstrError, "out of memory");
  }
  pImage->nWidth = nWidth;
  pImage->nHeight = nHeight;
  for (size_t i = 0; i < uCount; ++i) {
    const stbi_uc* p = pRgba + i * 4;
    // Bytes 0x12, 0x34, 0x56, 0xFF become 0xFF123456.
    pImage->pixels[i] =
        (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
  }
  stbi_image_free(pRgba);
  return true;
}
