// The window tree's drawing operations on the engine renderer. Without a
// render system (tests of the tree alone) nothing is drawn and no texture or
// face can be had.
#include "KE_GUI/core/COrbDraw.h"

#include <algorithm>

#include "KE_Renderer/CKERenderer_FontFace.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "KE_Renderer/CKERenderer_Texture.h"

namespace OrbGui {

// Null until SetRenderSystem is called; while it is null, most calls below draw nothing or return
// null. The texture size, lock and unlock calls use static resource manager functions and do not
// read it.
CKERenderer_RenderSystem* COrbDraw::s_pRenderSystem = nullptr;

void COrbDraw::SetRenderSystem(CKERenderer_RenderSystem* pRenderSystem) {
  s_pRenderSystem = pRenderSystem;
}

CKERenderer_Texture* COrbDraw::GetTexture(const std::string& strFile) {
  // An empty file name gives null without asking the resource manager.
  if (!s_pRenderSystem || strFile.empty()) return nullptr;
  CKERenderer_ResourceManager& resources = s_pRenderSystem->GetResourceManager();
  return resources.GetTexture(strFile.c_str());
}

void COrbDraw::ReleaseTexture(CKERenderer_Texture* pTexture) {
  if (s_pRenderSystem && pTexture) s_pRenderSystem->GetResourceManager().ReleaseTexture(pTexture);
}

CKERenderer_Texture* COrbDraw::GetPlaceholder() {
  return s_pRenderSystem ? s_pRenderSystem->GetResourceManager().GetPlaceholder() : nullptr;
}

bool COrbDraw::GetTextureSize(CKERenderer_Texture* pTexture, int& nWidth, int& nHeight) {
  // Returns the manager's result; the sizes are written through the references.
  return CKERenderer_ResourceManager::GetTextureSize(pTexture, &nWidth, &nHeight);
}

const uint32_t* COrbDraw::LockTexturePixels(CKERenderer_Texture* pTexture, int& nWidth,
                                            int& nHeight, int& nPitch) {
  const uint32_t* pPixels = CKERenderer_ResourceManager::LockTexture(pTexture, &nPitch);
  // The size is read only when the lock gave pixels, so after a failed lock the width and height
  // keep whatever the caller passed in.
  if (pPixels) CKERenderer_ResourceManager::GetTextureSize(pTexture, &nWidth, &nHeight);
  return pPixels;
}

void COrbDraw::UnlockTexturePixels(CKERenderer_Texture* pTexture) {
  CKERenderer_ResourceManager::UnlockTexture(pTexture);
}

void COrbDraw::DrawQuad(const OrbRect& rcDest, CKERenderer_Texture* pTexture,
                        const OrbRectF& rcSource, uint32_t uColour, int nMode, float fAngle) {
  if (!s_pRenderSystem || rcDest.IsEmpty()) return;
  // Turns the edge rectangle into an origin plus a size; for example, left 10 and right 50 give x
  // 10 and width 40.
  const KERenderer_Rect rect{static_cast<float>(rcDest.left), static_cast<float>(rcDest.top),
                             static_cast<float>(rcDest.Width()),
                             static_cast<float>(rcDest.Height())};
  // The source rectangle stays in edge form, in texels.
  const KERenderer_SourceRect source{rcSource.left, rcSource.top, rcSource.right,
                                     rcSource.bottom};
  s_pRenderSystem->GetDevice().DrawQuad(rect, pTexture, source, uColour, nMode, fAngle);
}

CKERenderer_FontFace* COrbDraw::CreateFontFace(const char* szPath, int nPixelSize) {
  if (!s_pRenderSystem) return nullptr;
  return s_pRenderSystem->GetFontManager().CreateFontFace(szPath, nPixelSize);
}

// Faces belong to the renderer's font manager and live as long as it.
void COrbDraw::ReleaseFontFace(CKERenderer_FontFace*) {}

int COrbDraw::MeasureText(CKERenderer_FontFace* pFace, const std::string& strText) {
  // A null face measures 0.
  return pFace ? pFace->GetTextWidth(strText.c_str()) : 0;
}

int COrbDraw::MeasureGlyphBox(CKERenderer_FontFace* pFace, const std::string& strChar) {
  return pFace ? pFace->GetGlyphBoxWidth(strChar.c_str()) : 0;
}

void COrbDraw::DrawText(CKERenderer_FontFace* pFace, const std::string& strText, int x, int y,
                        const OrbRect& rcClip, bool bCentre, bool bNoClip, uint32_t uColour,
                        uint32_t uEdgeColour, int nEdgeMode) {
  if (!s_pRenderSystem || !pFace) return;
  unsigned uFormat = KETextFormat_Left;
  if (bNoClip) uFormat |= KETextFormat_NoClip;
  int nLeft = x, nTop = y;
  if (bCentre) {
    // Centred text is laid out in the clip rectangle in both directions, so x and y are ignored
    // and the clip's top-left becomes the origin.
    uFormat |= KETextFormat_Center | KETextFormat_VCenter;
    nLeft = rcClip.left;
    nTop = rcClip.top;
  }
  // Nothing is drawn when the origin lies at or past the clip's right or bottom edge; for example,
  // x 300 with a clip whose right edge is 300.
  if (nLeft >= rcClip.right || nTop >= rcClip.bottom) return;
  // The clip's right and bottom edges are passed as the far edges of the text box.
  s_pRenderSystem->GetFontManager().DrawText(pFace, strText.c_str(), nLeft, nTop, rcClip.right,
                                             rcClip.bottom, uFormat, uColour, uEdgeColour,
                                             nEdgeMode);
}

bool COrbDraw::BeginTarget() {
  if (!s_pRenderSystem) return false;
  // True only after the device has begun the target; EndTargetAndDraw then ends it and draws it
  // with nAlpha.
  s_pRenderSystem->GetDevice().BeginTarget();
  return true;
}

void COrbDraw::EndTargetAndDraw(int nAlpha) {
  if (s_pRenderSystem) s_pRenderSystem->GetDevice().EndTargetAndDraw(nAlpha);
}

}  // namespace OrbGui
