/*
 * Loads, caches and owns textures. m_Alive owns each texture through a unique_ptr keyed by its
 * address, and m_ByPath maps a file path to the texture loaded from it, so a repeat request only
 * adds a reference. Files are read through the raw-TGA path first and otherwise decoded whole.
 * Every new texture passes through Adopt, which gives it its first reference, and ReleaseTexture
 * destroys it when its count reaches zero.
 */
#include "KE_Renderer/CKERenderer_ResourceManager.h"

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Renderer/CKERenderer_ImageDecoder.h"
#include "KE_Renderer/CKERenderer_RawTga.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/debug.h"

namespace {

// Placeholder: 8 x 8 checker of magenta and black in 4 x 4 squares, the
// usual sign of a picture that is missing.
constexpr int kPlaceholderSide = 8;

// kUnreadable means the file could not be opened or read. kUndecodable means it was read but the
// decoder refused it, with a reason in the error string.
enum class ImageRead { kDone, kUnreadable, kUndecodable };

bool ReadExactly(CKEKernal_File& file, void* pBuffer, size_t uBytes) {
  // Read counts items of one byte each, so a short read returns fewer than uBytes and fails here.
  return file.Read(pBuffer, 1, static_cast<unsigned>(uBytes)) == uBytes;
}

// A raw 32-bit TGA goes from the file straight into the pixels the texture
// keeps: no file buffer, no decoder pass. False (file position unknown) for
// any other file or one the header does not fit, which the decoder then sees.
bool ReadRawTga(CKEKernal_File& file, int nMaxSide, KERenderer_Image* pImage, bool* pbUnreadable) {
  const size_t uSize = static_cast<size_t>(file.GetSize());
  uint8_t header[CKERenderer_RawTga::kHeaderSize];
  KERenderer_RawTgaLayout layout;
  // A file that is not a raw TGA, or is shorter than its header, is not an error here; returning
  // false sends it on to the decoder.
  if (uSize < sizeof(header) || !ReadExactly(file, header, sizeof(header)) ||
      !CKERenderer_RawTga::ReadHeader(header, sizeof(header), &layout))
    return false;
  // Example: a 4 x 2 image with an empty ID needs 18 + 32 = 50 bytes. A shorter file, or one wider
  // or higher than nMaxSide, also goes on to the decoder, which reports the problem.
  if (layout.nWidth > nMaxSide || layout.nHeight > nMaxSide ||
      uSize < layout.uPixelOffset + layout.PixelBytes())
    return false;
  KERenderer_Pixels pixels = KERenderer_AllocatePixels(layout.PixelCount());
  // An allocation failure also falls back to the decoder rather than failing the load.
  if (!pixels) return false;
  file.SetPosition(static_cast<int>(layout.uPixelOffset));
  // Once the header has fit, a failed pixel read marks the file unreadable, so it is not passed to
  // the decoder as well.
  if (!ReadExactly(file, pixels.get(), layout.PixelBytes())) {
    *pbUnreadable = true;
    return false;
  }
  CKERenderer_RawTga::ToTextureOrder(layout, pixels.get());
  pImage->nWidth = layout.nWidth;
  pImage->nHeight = layout.nHeight;
  pImage->pixels = std::move(pixels);
  return true;
}

// Any other picture: the whole file into memory (not cleared first, the read
// fills it), then the decoder.
ImageRead ReadAndDecode(CKEKernal_File& file, int nMaxSide, KERenderer_Image* pImage,
                        std::string* pstrError) {
  const size_t uSize = static_cast<size_t>(file.GetSize());
  // At least one byte is allocated so an empty file still gets a valid pointer; the decoder then
  // sees size 0.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[uSize > 0 ? uSize : 1]);
  // The raw-TGA attempt may have moved the position, so the read starts again from the beginning.
  file.SetPosition(0);
  if (uSize > 0 && !ReadExactly(file, bytes.get(), uSize)) return ImageRead::kUnreadable;
  if (!CKERenderer_ImageDecoder::Decode(bytes.get(), uSize, nMaxSide, pImage, pstrError))
    return ImageRead::kUndecodable;
  return ImageRead::kDone;
}

ImageRead ReadImageFile(const char* szPath, int nMaxSide, KERenderer_Image* pImage,
                        std::string* pstrError) {
  std::unique_ptr<CKEKernal_File> pFile(OpenFile(szPath, true));
  // A negative size counts as unreadable.
  if (!pFile || pFile->GetSize() < 0) return ImageRead::kUnreadable;
  bool bUnreadable = false;
  if (ReadRawTga(*pFile, nMaxSide, pImage, &bUnreadable)) return ImageRead::kDone;
  if (bUnreadable) return ImageRead::kUnreadable;
  return ReadAndDecode(*pFile, nMaxSide, pImage, pstrError);
}

}  // namespace

CKERenderer_ResourceManager::CKERenderer_ResourceManager() = default;
CKERenderer_ResourceManager::~CKERenderer_ResourceManager() = default;

CKERenderer_Texture* CKERenderer_ResourceManager::GetTexture(const char* szPath) {
  // A null or empty path names no file, and the caller gets null without a log entry.
  if (!szPath || !*szPath) return nullptr;
  auto it = m_ByPath.find(szPath);
  // A cached texture gains one reference per request, and each reference must be matched by a call
  // to ReleaseTexture.
  if (it != m_ByPath.end()) {
    it->second->AddRef();
    return it->second;
  }
  KERenderer_Image image;
  std::string strError;
  switch (ReadImageFile(szPath, kMaxTextureSide, &image, &strError)) {
    case ImageRead::kUnreadable:
      Log(WL_WARNING, M_Engine, "Texture file [%s] cannot be read.", szPath);
      return nullptr;
    case ImageRead::kUndecodable:
      Log(WL_WARNING, M_Engine, "Texture file [%s] cannot be decoded: %s", szPath,
          strError.c_str());
      return nullptr;
    case ImageRead::kDone:
      break;
  }
  return AdoptImage(szPath, std::move(image));
}

CKERenderer_Texture* CKERenderer_ResourceManager::GetTextureFromMemory(const char* szPath,
                                                                       const uint8_t* pData,
                                                                       size_t uSize) {
  // A null path becomes empty. AdoptImage never caches an empty path, so such images are decoded
  // into a new texture on every call.
  const std::string strPath = szPath ? szPath : "";
  auto it = m_ByPath.find(strPath);
  if (it != m_ByPath.end()) {
    it->second->AddRef();
    return it->second;
  }
  KERenderer_Image image;
  std::string strError;
  if (!CKERenderer_ImageDecoder::Decode(pData, uSize, kMaxTextureSide, &image, &strError)) {
    Log(WL_WARNING, M_Engine, "Texture file [%s] cannot be decoded: %s", strPath.c_str(),
        strError.c_str());
    return nullptr;
  }
  return AdoptImage(strPath, std::move(image));
}

CKERenderer_Texture* CKERenderer_ResourceManager::AdoptImage(const std::string& strPath,
                                                             KERenderer_Image image) {
  CKERenderer_Texture* pTexture = Adopt(std::make_unique<CKERenderer_Texture>(
      strPath, image.nWidth, image.nHeight, std::move(image.pixels)));
  // Later loads of the same path reuse this texture until its last reference is released.
  if (!strPath.empty()) m_ByPath[strPath] = pTexture;
  return pTexture;
}

void CKERenderer_ResourceManager::ReleaseTexture(CKERenderer_Texture* pTexture) {
  // Pointers this manager does not own are ignored.
  auto it = m_Alive.find(pTexture);
  if (it == m_Alive.end()) return;
  if (pTexture->DecRef() > 0) return;
  if (pTexture == m_pPlaceholder) m_pPlaceholder = nullptr;
  auto byPath = m_ByPath.find(pTexture->GetPath());
  // The path entry is erased only if it still points at this texture.
  if (byPath != m_ByPath.end() && byPath->second == pTexture) m_ByPath.erase(byPath);
  // Erasing the owning entry destroys the texture.
  m_Alive.erase(it);
}

CKERenderer_Texture* CKERenderer_ResourceManager::CreateTexture(int nWidth, int nHeight) {
  // Each side must be from 1 to kMaxTextureSide. The texture starts without pixels and has no
  // path, so it is never found by path.
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxTextureSide || nHeight > kMaxTextureSide)
    return nullptr;
  return Adopt(std::make_unique<CKERenderer_Texture>(std::string(), nWidth, nHeight, nullptr));
}

CKERenderer_Texture* CKERenderer_ResourceManager::CreateAtlasTexture(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxTextureSide || nHeight > kMaxTextureSide)
    return nullptr;
  return Adopt(std::make_unique<CKERenderer_Texture>(std::string(), nWidth, nHeight, nullptr,
                                                     CKERenderer_Texture::Use::kAtlas));
}

CKERenderer_Texture* CKERenderer_ResourceManager::CreateTargetTexture(int nWidth, int nHeight) {
  // The limits are the same as in CreateTexture and CreateAtlasTexture; only the Use passed to the
  // texture differs.
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxTextureSide || nHeight > kMaxTextureSide)
    return nullptr;
  return Adopt(std::make_unique<CKERenderer_Texture>(std::string(), nWidth, nHeight, nullptr,
                                                     CKERenderer_Texture::Use::kTarget));
}

bool CKERenderer_ResourceManager::GetTextureSize(const CKERenderer_Texture* pTexture, int* pnWidth,
                                                 int* pnHeight) {
  // A null texture reports 0 x 0 and false, and the outputs are still written.
  const int nWidth = pTexture ? pTexture->GetWidth() : 0;
  const int nHeight = pTexture ? pTexture->GetHeight() : 0;
  if (pnWidth) *pnWidth = nWidth;
  if (pnHeight) *pnHeight = nHeight;
  return pTexture != nullptr;
}

bool CKERenderer_ResourceManager::IsTextureReady(const CKERenderer_Texture* pTexture) {
  return pTexture && pTexture->IsReady();
}

const uint32_t* CKERenderer_ResourceManager::LockTexture(CKERenderer_Texture* pTexture,
                                                         int* pnPitchPixels) {
  // A null texture and a failed Lock both give null and a debug message.
  const uint32_t* pPixels = pTexture ? pTexture->Lock(pnPitchPixels) : nullptr;
  if (!pPixels) platform::DebugOutput("LockRect failed.\n");
  return pPixels;
}

void CKERenderer_ResourceManager::UnlockTexture(CKERenderer_Texture* pTexture) {
  // Readers do not change the pixels, so the device copy stays as it is.
}

CKERenderer_Texture* CKERenderer_ResourceManager::GetPlaceholder() {
  // The placeholder is built once and returned again while it lives. After ReleaseTexture drops
  // its last reference, the next call builds a new one.
  if (m_pPlaceholder) return m_pPlaceholder;
  KERenderer_Pixels pixels = KERenderer_AllocatePixels(kPlaceholderSide * kPlaceholderSide);
  if (!pixels) return nullptr;
  // Example: x = 5, y = 1 gives 1 + 0, which is odd, so the pixel is black; the top-left 4 x 4
  // square is magenta.
  for (int y = 0; y < kPlaceholderSide; ++y)
    for (int x = 0; x < kPlaceholderSide; ++x)
      pixels[y * kPlaceholderSide + x] = ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu;
  m_pPlaceholder = Adopt(std::make_unique<CKERenderer_Texture>(
      "<placeholder>", kPlaceholderSide, kPlaceholderSide, std::move(pixels)));
  return m_pPlaceholder;
}

// The count includes the placeholder and textures without a path.
size_t CKERenderer_ResourceManager::GetTextureCount() const { return m_Alive.size(); }

CKERenderer_Texture* CKERenderer_ResourceManager::Adopt(
    std::unique_ptr<CKERenderer_Texture> pTexture) {
  CKERenderer_Texture* pRaw = pTexture.get();
  // Every texture starts with one reference, the caller's.
  pRaw->AddRef();
  m_Alive.emplace(pRaw, std::move(pTexture));
  return pRaw;
}
