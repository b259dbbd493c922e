/*
 * Keeps a texture's pixels in memory and copies them to a drawing device when asked. Each write
 * widens m_Dirty, what the device copy still lacks, and m_Needed, what a new copy must receive.
 * GetDeviceTexture remakes the copy when needed, resets m_Dirty to m_Needed and uploads the dirty
 * box as one rectangle. MarkDirty also bumps the version, which WriteFreshPixels avoids.
 */
#include "KE_Renderer/CKERenderer_Texture.h"

#include <algorithm>
#include <atomic>

namespace {

// A process-wide counter starting at 1, atomic so that textures made on different threads never
// share a serial.
uint64_t NextSerial() {
  static std::atomic<uint64_t> s_uNext{1};
  return s_uNext++;
}

}  // namespace

// Grows the box to cover both itself and the rectangle, and ignores empty rectangles: box 2,3,6,8
// plus x 0, y 5, 4 by 10 gives 0,3,6,15.
void CKERenderer_TexelBox::Add(int nX, int nY, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return;
  if (IsEmpty()) {
    *this = {nX, nY, nX + nWidth, nY + nHeight};
    return;
  }
  nLeft = std::min(nLeft, nX);
  nTop = std::min(nTop, nY);
  nRight = std::max(nRight, nX + nWidth);
  nBottom = std::max(nBottom, nY + nHeight);
}

CKERenderer_Texture::CKERenderer_Texture(const std::string& strPath, int nWidth, int nHeight,
                                         KERenderer_Pixels pixels, Use eUse)
    : m_strPath(strPath),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_eUse(eUse),
      m_Pixels(std::move(pixels)),
      m_uSerial(NextSerial()) {
  // A target's pixels live on the device, so any buffer it was given is freed and it is never
  // marked dirty.
  if (m_eUse == Use::kTarget) {
    m_Pixels.reset();
    return;
  }
  const size_t uCount = static_cast<size_t>(std::max(0, m_nWidth)) * std::max(0, m_nHeight);
  if (!m_Pixels && uCount > 0) m_Pixels = KERenderer_AllocateClearPixels(uCount);
  if (!m_Pixels) return;
  // An atlas's untouched parts are never drawn, so they never go to the
  // device and their memory stays untouched too.
  if (m_eUse == Use::kPicture) MarkDirty(0, 0, m_nWidth, m_nHeight);
}

CKERenderer_Texture::~CKERenderer_Texture() {
  // The device is asked to destroy the copy only while its lifetime token is alive; otherwise the
  // handle went with the device.
  if (m_pDeviceTexture && !m_DeviceLifetime.expired()) m_pDevice->DestroyTexture(m_pDeviceTexture);
}

uint32_t* CKERenderer_Texture::Lock(int* pnPitchPixels) {
  if (!m_Pixels) return nullptr;
  if (pnPitchPixels) *pnPitchPixels = m_nWidth;
  return m_Pixels.get();
}

void CKERenderer_Texture::Unlock() {
  if (m_Pixels) MarkDirty(0, 0, m_nWidth, m_nHeight);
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

bool CKERenderer_Texture::CopyIn(int nX, int nY, int nWidth, int nHeight, const uint32_t* pPixels) {
  // A rectangle reaching outside the texture is refused before anything is copied; a zero-size one
  // succeeds and copies nothing.
  if (!m_Pixels || nX < 0 || nY < 0 || nWidth < 0 || nHeight < 0 || nX + nWidth > m_nWidth ||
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
  m_Dirty.Add(nX, nY, nWidth, nHeight);
  m_Needed.Add(nX, nY, nWidth, nHeight);
}

platform::RenderTexture CKERenderer_Texture::GetDeviceTexture(platform::RenderDevice* pDevice) {
  if (!pDevice || m_nWidth <= 0 || m_nHeight <= 0) return nullptr;
  // A copy on another device, or on one that has gone, cannot be reused; only a device that is
  // still alive is asked to destroy it.
  if (m_pDeviceTexture && (m_pDevice != pDevice || m_DeviceLifetime.expired())) {
    if (!m_DeviceLifetime.expired()) m_pDevice->DestroyTexture(m_pDeviceTexture);
    m_pDeviceTexture = nullptr;
  }
  if (!m_pDeviceTexture) {
    m_pDeviceTexture = pDevice->CreateTexture(m_nWidth, m_nHeight, IsTarget());
    if (!m_pDeviceTexture) return nullptr;
    m_pDevice = pDevice;
    m_DeviceLifetime = pDevice->LifetimeToken();
    // A new copy needs everything drawn from it so far.
    m_Dirty = m_Needed;
  }
  UploadDirtyPart(pDevice);
  return m_pDeviceTexture;
}

void CKERenderer_Texture::UploadDirtyPart(platform::RenderDevice* pDevice) {
  if (!m_Pixels || m_Dirty.IsEmpty()) return;
  // The source starts at row nTop, column nLeft, with the texture width as pitch: left 4, top 2 in
  // a 16-wide texture starts at pixel 36.
  pDevice->UpdateTexture(
      m_pDeviceTexture, m_Dirty.nLeft, m_Dirty.nTop, m_Dirty.nRight - m_Dirty.nLeft,
      m_Dirty.nBottom - m_Dirty.nTop,
      m_Pixels.get() + static_cast<size_t>(m_Dirty.nTop) * m_nWidth + m_Dirty.nLeft, m_nWidth);
  m_Dirty = CKERenderer_TexelBox();
}
