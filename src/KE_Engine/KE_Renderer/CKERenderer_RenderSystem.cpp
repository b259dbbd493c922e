/*
 * Owns the device, the texture resources and the font manager, and records the view settings
 * without applying them. The font manager is built over the resource manager and device, which are
 * declared before it and so are constructed first.
 */
#include "KE_Renderer/CKERenderer_RenderSystem.h"

#include <algorithm>

CKERenderer_RenderSystem::CKERenderer_RenderSystem()
    : m_pFonts(std::make_unique<CKERenderer_FontManager>(m_Resources, m_Device)) {}

// The destructor goes through ReleaseResources, so the font manager is replaced before the device
// is destroyed.
CKERenderer_RenderSystem::~CKERenderer_RenderSystem() { ReleaseResources(); }

bool CKERenderer_RenderSystem::CreateDevice(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  if (!m_Device.Create(hWnd, nWidth, nHeight)) return false;
  // The viewport starts at the device's size; SetViewport can record another size later.
  m_nViewportWidth = nWidth;
  m_nViewportHeight = nHeight;
  return true;
}

void CKERenderer_RenderSystem::SetCamera(const float eye[3], const float lookAt[3],
                                         const float up[3]) {
  std::copy(eye, eye + 3, m_Eye);
  std::copy(lookAt, lookAt + 3, m_LookAt);
  std::copy(up, up + 3, m_Up);
}

void CKERenderer_RenderSystem::SetViewport(int nWidth, int nHeight) {
  m_nViewportWidth = nWidth;
  m_nViewportHeight = nHeight;
}

void CKERenderer_RenderSystem::SetOrtho(float fWidth, float fHeight, float fNear, float fFar) {
  m_fOrthoWidth = fWidth;
  m_fOrthoHeight = fHeight;
  m_fNear = fNear;
  m_fFar = fFar;
}

void CKERenderer_RenderSystem::GetViewport(int* pnWidth, int* pnHeight) const {
  if (pnWidth) *pnWidth = m_nViewportWidth;
  if (pnHeight) *pnHeight = m_nViewportHeight;
}

void CKERenderer_RenderSystem::ReleaseResources() {
  // Faces first: their atlases are textures of the resource manager.
  m_pFonts = std::make_unique<CKERenderer_FontManager>(m_Resources, m_Device);
  m_Device.Destroy();
}
