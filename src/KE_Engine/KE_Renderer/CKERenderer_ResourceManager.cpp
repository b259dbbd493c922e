#include "KE_Renderer/CKERenderer_ResourceManager.h"

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Renderer/CKERenderer_ImageDecoder.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/debug.h"

namespace {

// Placeholder: 8 x 8 checker of magenta and black in 4 x 4 squares, the
// usual sign of a picture that is missing.
constexpr int kPlaceholderSide = 8;

bool ReadWholeFile(const char* szPath, std::vector<uint8_t>* pBytes) {
  CKEKernal_File* pFile = OpenFile(szPath, true);
  if (!pFile) return false;
  const int nSize = pFile->GetSize();
  bool bOk = nSize >= 0;
  if (bOk && nSize > 0) {
    pBytes->resize(static_cast<size_t>(nSize));
    bOk = pFile->Read(pBytes->data(), 1, static_cast<unsigned>(nSize)) ==
          static_cast<unsigned>(nSize);
  }
  delete pFile;
  return bOk;
}

}  // namespace

CKERenderer_ResourceManager::CKERenderer_ResourceManager() = default;
CKERenderer_ResourceManager::~CKERenderer_ResourceManager() = default;

CKERenderer_Texture* CKERenderer_ResourceManager::GetTexture(const char* szPath) {
  if (!szPath || !*szPath) return nullptr;
  auto it = m_ByPath.find(szPath);
  if (it != m_ByPath.end()) {
    it->second->AddRef();
    return it->second;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(szPath, &bytes)) {
    Log(WL_WARNING, M_Engine, "Texture file [%s] cannot be read.", szPath);
    return nullptr;
  }
  return GetTextureFromMemory(szPath, bytes.data(), bytes.size());
}

CKERenderer_Texture* CKERenderer_ResourceManager::GetTextureFromMemory(const char* szPath,
                                                                       const uint8_t* pData,
                                                                       size_t uSize) {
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
  CKERenderer_Texture* pTexture = Adopt(std::make_unique<CKERenderer_Texture>(
      strPath, image.nWidth, image.nHeight, std::move(image.pixels)));
  if (!strPath.empty()) m_ByPath[strPath] = pTexture;
  return pTexture;
}

void CKERenderer_ResourceManager::ReleaseTexture(CKERenderer_Texture* pTexture) {
  auto it = m_Alive.find(pTexture);
  if (it == m_Alive.end()) return;
  if (pTexture->DecRef() > 0) return;
  if (pTexture == m_pPlaceholder) m_pPlaceholder = nullptr;
  auto byPath = m_ByPath.find(pTexture->GetPath());
  if (byPath != m_ByPath.end() && byPath->second == pTexture) m_ByPath.erase(byPath);
  m_Alive.erase(it);
}

CKERenderer_Texture* CKERenderer_ResourceManager::CreateTexture(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxTextureSide || nHeight > kMaxTextureSide)
    return nullptr;
  return Adopt(std::make_unique<CKERenderer_Texture>(
      std::string(), nWidth, nHeight,
      std::vector<uint32_t>(static_cast<size_t>(nWidth) * nHeight, 0)));
}

CKERenderer_Texture* CKERenderer_ResourceManager::CreateTargetTexture(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxTextureSide || nHeight > kMaxTextureSide)
    return nullptr;
  return Adopt(std::make_unique<CKERenderer_Texture>(std::string(), nWidth, nHeight,
                                                     std::vector<uint32_t>(), true));
}

bool CKERenderer_ResourceManager::GetTextureSize(const CKERenderer_Texture* pTexture,
                                                 int* pnWidth, int* pnHeight) {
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
  const uint32_t* pPixels = pTexture ? pTexture->Lock(pnPitchPixels) : nullptr;
  if (!pPixels) platform::OutputDebugString("LockRect failed.\n");
  return pPixels;
}

void CKERenderer_ResourceManager::UnlockTexture(CKERenderer_Texture* pTexture) {
  // Readers do not change the pixels, so the device copy stays as it is.
}

CKERenderer_Texture* CKERenderer_ResourceManager::GetPlaceholder() {
  if (m_pPlaceholder) return m_pPlaceholder;
  std::vector<uint32_t> pixels(kPlaceholderSide * kPlaceholderSide);
  for (int y = 0; y < kPlaceholderSide; ++y)
    for (int x = 0; x < kPlaceholderSide; ++x)
      pixels[y * kPlaceholderSide + x] = ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu;
  m_pPlaceholder = Adopt(std::make_unique<CKERenderer_Texture>(
      "<placeholder>", kPlaceholderSide, kPlaceholderSide, std::move(pixels)));
  return m_pPlaceholder;
}

size_t CKERenderer_ResourceManager::GetTextureCount() const { return m_Alive.size(); }

CKERenderer_Texture* CKERenderer_ResourceManager::Adopt(
    std::unique_ptr<CKERenderer_Texture> pTexture) {
  CKERenderer_Texture* pRaw = pTexture.get();
  pRaw->AddRef();
  m_Alive.emplace(pRaw, std::move(pTexture));
  return pRaw;
}
