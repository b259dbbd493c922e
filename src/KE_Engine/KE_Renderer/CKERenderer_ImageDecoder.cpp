#include "KE_Renderer/CKERenderer_ImageDecoder.h"

#include <climits>

// The decoder is stb_image, built here for the two formats the GUI's pictures
// come in; it reads from memory only, so pack entries need no temporary files.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

bool CKERenderer_ImageDecoder::Decode(const uint8_t* pData, size_t uSize, int nMaxSide,
                                      KERenderer_Image* pImage, std::string* pstrError) {
  auto fail = [pstrError](const std::string& strWhy) {
    if (pstrError) *pstrError = strWhy;
    return false;
  };
  if (!pData || uSize == 0) return fail("empty");
  if (uSize > static_cast<size_t>(INT_MAX)) return fail("too large");
  const int nSize = static_cast<int>(uSize);
  int nWidth = 0, nHeight = 0, nChannels = 0;
  if (!stbi_info_from_memory(pData, nSize, &nWidth, &nHeight, &nChannels))
    return fail(stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  if (nWidth <= 0 || nHeight <= 0) return fail("zero size");
  if (nWidth > nMaxSide || nHeight > nMaxSide) return fail("too large");
  stbi_uc* pRgba = stbi_load_from_memory(pData, nSize, &nWidth, &nHeight, &nChannels, 4);
  if (!pRgba) return fail(stbi_failure_reason() ? stbi_failure_reason() : "corrupt");
  pImage->nWidth = nWidth;
  pImage->nHeight = nHeight;
  pImage->pixels.resize(static_cast<size_t>(nWidth) * nHeight);
  for (size_t i = 0; i < pImage->pixels.size(); ++i) {
    const stbi_uc* p = pRgba + i * 4;
    pImage->pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) |
                        uint32_t(p[2]);
  }
  stbi_image_free(pRgba);
  return true;
}
