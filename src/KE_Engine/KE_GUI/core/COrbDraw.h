// The few drawing operations the window tree needs, in the window tree's own
// terms (root pixels, texel rectangles, GBK text). They go to the render
// system set by the application; without one (tests of the tree alone) they
// draw nothing and textures cannot be had.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KE_GUI/core/OrbTypes.h"

class CKERenderer_Texture;
class CKERenderer_FontFace;
class CKERenderer_RenderSystem;

namespace OrbGui {

class COrbDraw {
 public:
  // The render system the GUI draws with (the application's); null: none.
  static void SetRenderSystem(CKERenderer_RenderSystem* pRenderSystem);
  static CKERenderer_RenderSystem* GetRenderSystem() { return s_pRenderSystem; }

  // Texture of a file, loaded once per path; null when it cannot be had.
  static CKERenderer_Texture* GetTexture(const std::string& strFile);
  static void ReleaseTexture(CKERenderer_Texture* pTexture);
  // Drawn in place of a texture that cannot be had; null when there is none.
  static CKERenderer_Texture* GetPlaceholder();
  static bool GetTextureSize(CKERenderer_Texture* pTexture, int& nWidth, int& nHeight);
  // Read access to the texture's own pixels (32-bit ARGB, nPitch pixels a
  // row), without a copy; null when the texture cannot be read. Each
  // successful lock is ended by UnlockTexturePixels.
  static const uint32_t* LockTexturePixels(CKERenderer_Texture* pTexture, int& nWidth,
                                           int& nHeight, int& nPitch);
  static void UnlockTexturePixels(CKERenderer_Texture* pTexture);

  // One quad: the destination rectangle in root pixels, the source in texels
  // (ignored without texture), tint, draw mode and rotation in radians.
  static void DrawQuad(const OrbRect& rcDest, CKERenderer_Texture* pTexture,
                       const OrbRectF& rcSource, uint32_t uColour, int nMode, float fAngle = 0.f);

  static CKERenderer_FontFace* CreateFontFace(const char* szPath, int nPixelSize);
  static void ReleaseFontFace(CKERenderer_FontFace* pFace);
  // Width in pixels of a GBK text drawn with the face.
  static int MeasureText(CKERenderer_FontFace* pFace, const std::string& strText);
  // Width of the glyph box of one GBK character in the face: the bitmap's
  // left offset plus its width, as the markup layout measures characters.
  static int MeasureGlyphBox(CKERenderer_FontFace* pFace, const std::string& strChar);
  // Draws a GBK text laid out from (x, y) in root pixels, clipped to rcClip
  // unless bNoClip; bCentre centres it in rcClip instead.
  static void DrawText(CKERenderer_FontFace* pFace, const std::string& strText, int x, int y,
                       const OrbRect& rcClip, bool bCentre, bool bNoClip, uint32_t uColour,
                       uint32_t uEdgeColour, int nEdgeMode);

  // The off-screen target of fading windows.
  static bool BeginTarget();
  static void EndTargetAndDraw(int nAlpha);

 private:
  static CKERenderer_RenderSystem* s_pRenderSystem;
};

}  // namespace OrbGui
