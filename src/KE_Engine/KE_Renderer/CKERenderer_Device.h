// The drawing device of one window: frames, queued quads and their flush, the
// off-screen target, presentation. A frame whose queued quads equal the last
// frame's, in a window that was not exposed meanwhile, is neither drawn nor
// presented again: the picture on the screen is already the same. On a
// device that keeps its picture between frames (the software renderer), a
// frame that differs only in part is drawn again only where it differs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_PrimitiveQueue.h"
#include "KE_Renderer/CKERenderer_Types.h"
#include "platform/window_handle.h"

namespace platform {
class RenderDevice;
}
class CKERenderer_Texture;

class CKERenderer_Device {
 public:
  CKERenderer_Device();
  ~CKERenderer_Device();
  CKERenderer_Device(const CKERenderer_Device&) = delete;
  CKERenderer_Device& operator=(const CKERenderer_Device&) = delete;

  // Creates the device for a window (null: an off-screen device of the given
  // size, as with the "dummy" video driver). Shows and logs the failure texts
  // when the video system or the device cannot be had; a window may own only
  // one device ("Window [%s] has already owned a render window.").
  bool Create(platform::WindowHandle hWnd, int nWidth, int nHeight);
  void Destroy();
  bool IsCreated() const { return m_pDevice != nullptr; }
  platform::WindowHandle GetWindow() const { return m_hWnd; }

  // The colour the screen is cleared to when a frame begins.
  void SetClearColour(uint32_t dwArgb) { m_dwClearColour = dwArgb; }

  // Starts a frame: resets the statistics and the queue. Logs "Begin scene
  // failed - ErrorCode[%s]" and skips the frame when the device cannot draw.
  bool BeginFrame();
  // Ends the frame: draws the queued quads unless they equal the last frame's.
  void EndFrame();
  // Shows the frame in the window (nothing when it was skipped).
  void Present();

  // Queues one quad. rect in pixels; source in texels of the texture (see the
  // texel rule of CKERenderer_QuadBuilder); colour tints and gives alpha;
  // angle in radians about the centre. A null texture or mode 4 fills the
  // rectangle with the colour; a texture of zero size draws nothing.
  void DrawQuad(const KERenderer_Rect& rect, CKERenderer_Texture* pTexture,
                const KERenderer_SourceRect& source, uint32_t dwColour, int nMode,
                float fAngle = 0.0f);

  // Redirects drawing into the off-screen target (made on first use, the
  // size of the screen, cleared to transparent); EndTargetAndDraw returns to
  // the screen and draws the target over it at (-0.5, -0.5), white, with the
  // given alpha (0 to 255).
  void BeginTarget();
  void EndTargetAndDraw(int nAlpha);
  bool IsInTarget() const { return m_bInTarget; }

  // Statistics of the current (or, after EndFrame, the last) frame.
  const KERenderer_FrameStats& GetFrameStats() const { return m_Stats; }
  void CountTextPass() { ++m_Stats.nTextPasses; }

  // The picture of the last drawn frame, 0xFFRRGGBB row after row; only an
  // off-screen device can read it back.
  bool ReadPixels(int nX, int nY, int nWidth, int nHeight, std::vector<uint32_t>* pPixels);
  void GetOutputSize(int* pnWidth, int* pnHeight) const;

  // The name of the renderer behind the device ("software", "opengl").
  std::string GetRendererName() const;

 private:
  void Flush();
  // Draws again, clipped to the area, the queued quads that touch it.
  void FlushArea(const CKERenderer_PrimitiveQueue::Area& area);
  platform::RenderDevice* Raw() const { return m_pDevice.get(); }

  std::unique_ptr<platform::RenderDevice> m_pDevice;
  platform::WindowHandle m_hWnd = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  uint32_t m_dwClearColour = 0xFF000000u;
  uint32_t m_dwDrawnClearColour = 0xFF000000u;  // the colour the last drawn frame was cleared to
  bool m_bInFrame = false;
  bool m_bInTarget = false;
  bool m_bSkipPresent = false;
  bool m_bDrewOnce = false;
  bool m_bPresentArea = false;  // the last frame was drawn again only in this area
  CKERenderer_PrimitiveQueue::Area m_PresentArea;
  std::unique_ptr<CKERenderer_Texture> m_pTarget;
  CKERenderer_PrimitiveQueue m_Queue;
  CKERenderer_PrimitiveQueue m_LastQueue;
  std::vector<platform::RenderVertex> m_AreaVertices;  // the quads FlushArea draws
  KERenderer_FrameStats m_Stats;
};
