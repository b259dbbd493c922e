#include "KE_Renderer/CKERenderer_Texture.h"

#include <algorithm>
#include <atomic>

namespace {

uint64_t NextSerial() {
  static std::atomic<uint64_t> s_uNext{1};
  return s_uNext++;
}

}  // namespace

CKERenderer_Texture::CKERenderer_Texture(const std::string& strPath, int nWidth, int nHeight,
                                         std::unique_ptr<uint32_t[]> pixels, bool bTarget)
    : m_strPath(strPath),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_bTarget(bTarget),
      m_Pixels(std::move(pixels)),
      m_uSerial(NextSerial()) {
  if (m_bTarget) {
    m_Pixels.reset();
    return;
  }
  const size_t uCount = static_cast<size_t>(std::max(0, m_nWidth)) * std::max(0, m_nHeight);
  if (!m_Pixels && uCount > 0) m_Pixels.reset(new uint32_t[uCount]());
  MarkDirty(0, 0, m_nWidth, m_nHeight);
}

CKERenderer_Texture::~CKERenderer_Texture() {
  if (m_pDeviceTexture && !m_DeviceLifetime.expired()) m_pDevice->DestroyTexture(m_pDeviceTexture);
}

uint32_t* CKERenderer_Texture::Lock(int* pnPitchPixels) {
  if (m_bTarget || !m_Pixels) return nullptr;
  if (pnPitchPixels) *pnPitchPixels = m_nWidth;
  return m_Pixels.get();
}

void CKERenderer_Texture::Unlock() {
  if (!m_bTarget) MarkDirty(0, 0, m_nWidth, m_nHeight);
}

bool CKERenderer_Texture::WritePixels(int nX, int nY, int nWidth, int nHeight,
                                      const uint32_t* pPixels) {
  if (!CopyIn(nX, nY, nWidth, nHeight, pPixels)) return false;
  MarkDirty(nX, nY, nWidth, nHeight);
  return true;
}

bool CKERenderer_Texture::WriteFreshPixels(int nX, int nY, int nWidth, int nHeight,
                                           const uint32_t* pPixels) {
  if (!CopyIn(nX, nY, nWidth, nHeight, pPixels)) return false;
  MarkForDevice(nX, nY, nWidth, nHeight);
  return true;
}

bool CKERenderer_Texture::CopyIn(int nX, int nY, int nWidth, int nHeight,
                                 const uint32_t* pPixels) {
  if (m_bTarget || nX < 0 || nY < 0 || nWidth < 0 || nHeight < 0 || nX + nWidth > m_nWidth ||
      nY + nHeight > m_nHeight)
    return false;
  if (nWidth == 0 || nHeight == 0) return true;
  for (int row = 0; row < nHeight; ++row)
    std::copy(pPixels + static_cast<size_t>(row) * nWidth,
              pPixels + static_cast<size_t>(row + 1) * nWidth,
              m_Pixels.get() + static_cast<size_t>(nY + row) * m_nWidth + nX);
  return true;
}

void CKERenderer_Texture::MarkDirty(int nX, int nY, int nWidth, int nHeight) {
  ++m_uVersion;
  MarkForDevice(nX, nY, nWidth, nHeight);
}

void CKERenderer_Texture::MarkForDevice(int nX, int nY, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return;
  if (m_nDirtyRight <= m_nDirtyLeft || m_nDirtyBottom <= m_nDirtyTop) {
    m_nDirtyLeft = nX;
    m_nDirtyTop = nY;
    m_nDirtyRight = nX + nWidth;
    m_nDirtyBottom = nY + nHeight;
    return;
  }
  m_nDirtyLeft = std::min(m_nDirtyLeft, nX);
  m_nDirtyTop = std::min(m_nDirtyTop, nY);
  m_nDirtyRight = std::max(m_nDirtyRight, nX + nWidth);
  m_nDirtyBottom = std::max(m_nDirtyBottom, nY + nHeight);
}

platform::RenderTexture CKERenderer_Texture::GetDeviceTexture(platform::RenderDevice* pDevice) {
  if (!pDevice || m_nWidth <= 0 || m_nHeight <= 0) return nullptr;
  if (m_pDeviceTexture && (m_pDevice != pDevice || m_DeviceLifetime.expired())) {
    if (!m_DeviceLifetime.expired()) m_pDevice->DestroyTexture(m_pDeviceTexture);
    m_pDeviceTexture = nullptr;
  }
  if (!m_pDeviceTexture) {
    m_pDeviceTexture = pDevice->CreateTexture(m_nWidth, m_nHeight, m_bTarget);
    if (!m_pDeviceTexture) return nullptr;
    m_pDevice = pDevice;
    m_DeviceLifetime = pDevice->LifetimeToken();
    if (!m_bTarget) {
      m_nDirtyLeft = m_nDirtyTop = 0;
      m_nDirtyRight = m_nWidth;
      m_nDirtyBottom = m_nHeight;
    }
  }
  if (!m_bTarget && m_nDirtyRight > m_nDirtyLeft && m_nDirtyBottom > m_nDirtyTop) {
    pDevice->UpdateTexture(m_pDeviceTexture, m_nDirtyLeft, m_nDirtyTop,
                           m_nDirtyRight - m_nDirtyLeft, m_nDirtyBottom - m_nDirtyTop,
                           m_Pixels.get() + static_cast<size_t>(m_nDirtyTop) * m_nWidth +
                               m_nDirtyLeft,
                           m_nWidth);
    m_nDirtyLeft = m_nDirtyTop = m_nDirtyRight = m_nDirtyBottom = 0;
  }
  return m_pDeviceTexture;
}
