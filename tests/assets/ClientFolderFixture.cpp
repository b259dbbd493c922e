/*
 * Decodes a picture from the data folder into straight RGBA, four bytes per pixel, with stb_image.
 * It returns false when the file cannot be read, is empty or does not decode. On success it copies
 * the decoded pixels into the picture and frees stb's buffer.
 */
#include "ClientFolderFixture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/file_system.h"

bool LoadPicture(const std::string& strGbkPath, Picture& picture) {
  std::string strBytes;
  if (!platform::ReadFileBytes(strGbkPath.c_str(), strBytes) || strBytes.empty()) return false;
  stbi_uc* pPixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(strBytes.data()),
                                           static_cast<int>(strBytes.size()), &picture.nWidth,
                                           &picture.nHeight, &picture.nChannelsInFile, 4);
  if (!pPixels) return false;
  // The buffer holds width × height × 4 bytes because the load asked for 4 channels;
  // nChannelsInFile keeps the file's own channel count.
  picture.vecRgba.assign(pPixels, pPixels + static_cast<size_t>(picture.nWidth) * picture.nHeight * 4);
  stbi_image_free(pPixels);
  return true;
}
