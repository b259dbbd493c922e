/*
 * Maps a texel rectangle to texture coordinates and lays out the four corners of a quad,
 * optionally rotated. TexelToTexCoords supplies the s and t values that BuildCorners then places
 * on the corners.
 */
#include "KE_Renderer/CKERenderer_QuadBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

float Clamp01(float f) { return std::min(1.0f, std::max(0.0f, f)); }

// Corners land on whole pixels: the software renderer truncates positions
// and OpenGL samples across texel edges at half pixels.
float Snap(float f) { return std::floor(f + 0.5f); }

}  // namespace

bool CKERenderer_QuadBuilder::TexelToTexCoords(const KERenderer_SourceRect& source, int nTexWidth,
                                               int nTexHeight, float* pfS0, float* pfT0,
                                               float* pfS1, float* pfT1) {
  // Without a positive size there is nothing to divide by, and the outputs are left unwritten.
  // Example: texels 0 to 32 of a 64-wide texture give s0 = 0.25/64 and s1 = 32.25/64.
  if (nTexWidth <= 0 || nTexHeight <= 0) return false;
  const float fW = static_cast<float>(nTexWidth);
  const float fH = static_cast<float>(nTexHeight);
  *pfS0 = (source.fLeft + 0.25f) / fW;
  *pfT0 = (source.fTop + 0.25f) / fH;
  *pfS1 = (source.fRight + 0.25f) / fW;
  *pfT1 = (source.fBottom + 0.25f) / fH;
  return true;
}

void CKERenderer_QuadBuilder::BuildCorners(const KERenderer_Rect& rect, float fS0, float fT0,
                                           float fS1, float fT1, uint32_t dwColour, float fAngle,
                                           platform::RenderVertex corners[4]) {
  float fLeft = rect.fX, fTop = rect.fY;
  float fRight = rect.fX + rect.fWidth, fBottom = rect.fY + rect.fHeight;
  // The angle is in radians, as std::cos and std::sin take it. Rotated corners keep their exact
  // positions; only axis-aligned ones are snapped.
  const bool bRotated = std::fabs(fAngle) > FLT_EPSILON;
  if (!bRotated) {
    fLeft = Snap(fLeft);
    fTop = Snap(fTop);
    fRight = Snap(fRight);
    fBottom = Snap(fBottom);
  }
  const float xs[4] = {fLeft, fRight, fRight, fLeft};
  const float ys[4] = {fTop, fTop, fBottom, fBottom};
  const float us[4] = {fS0, fS1, fS1, fS0};
  const float vs[4] = {fT0, fT0, fT1, fT1};
  // The centre is taken after snapping, and the corners turn about it. With an angle of π/2, a
  // corner at (dx, dy) from the centre moves to (−dy, dx).
  const float fCx = (fLeft + fRight) * 0.5f, fCy = (fTop + fBottom) * 0.5f;
  const float fCos = std::cos(fAngle), fSin = std::sin(fAngle);
  for (int i = 0; i < 4; ++i) {
    platform::RenderVertex& v = corners[i];
    if (bRotated) {
      const float fDx = xs[i] - fCx, fDy = ys[i] - fCy;
      v.x = fCx + fDx * fCos - fDy * fSin;
      v.y = fCy + fDx * fSin + fDy * fCos;
    } else {
      v.x = xs[i];
      v.y = ys[i];
    }
    // Clamping happens per corner, so a source rectangle reaching past the texture's edge is cut
    // at 0 or 1.
    v.u = Clamp01(us[i]);
    v.v = Clamp01(vs[i]);
    v.argb = dwColour;
  }
}
