// The engine renderer as the tool uses it: the drawing device on the main
// window, the texture resources and the FreeType fonts, with the start-up
// calls that set up the 2D view. The application owns one and hands it to
// the GUI.
#pragma once

#include <cstdint>

#include "KE_Renderer/CKERenderer_Device.h"
#include "KE_Renderer/CKERenderer_FontManager.h"
#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "platform/window_handle.h"

class CKERenderer_RenderSystem {
 public:
  CKERenderer_RenderSystem();
  ~CKERenderer_RenderSystem();
  CKERenderer_RenderSystem(const CKERenderer_RenderSystem&) = delete;
  CKERenderer_RenderSystem& operator=(const CKERenderer_RenderSystem&) = delete;

  // Creates the device on the window (null: off-screen, for headless use).
  bool CreateDevice(platform::WindowHandle hWnd, int nWidth, int nHeight);

  // The 2D view: camera vectors, viewport and orthographic projection are
  // recorded; the device always maps one unit to one pixel of the client
  // area, which is what these settings describe for the tool.
  void SetCamera(const float eye[3], const float lookAt[3], const float up[3]);
  void SetViewport(int nWidth, int nHeight);
  void SetOrtho(float fWidth, float fHeight, float fNear, float fFar);
  void GetViewport(int* pnWidth, int* pnHeight) const;

  bool BeginFrame() { return m_Device.BeginFrame(); }
  void EndFrame() { m_Device.EndFrame(); }
  void Present(platform::WindowHandle hWnd) { m_Device.Present(); }

  // Releases the fonts, the textures' device copies and the device.
  void ReleaseResources();

  CKERenderer_Device& GetDevice() { return m_Device; }
  CKERenderer_ResourceManager& GetResourceManager() { return m_Resources; }
  CKERenderer_FontManager& GetFontManager() { return *m_pFonts; }

 private:
  CKERenderer_ResourceManager m_Resources;
  CKERenderer_Device m_Device;
  std::unique_ptr<CKERenderer_FontManager> m_pFonts;
  float m_Eye[3] = {0, 0, 0};
  float m_LookAt[3] = {0, 0, 1};
  float m_Up[3] = {0, 1, 0};
  int m_nViewportWidth = 0;
  int m_nViewportHeight = 0;
  float m_fOrthoWidth = 0;
  float m_fOrthoHeight = 0;
  float m_fNear = 0;
  float m_fFar = 1;
};
