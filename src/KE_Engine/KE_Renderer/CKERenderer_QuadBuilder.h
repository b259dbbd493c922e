// Turns a quad request (rectangle, texel source, colour, angle) into the four
// corners the device draws.
#pragma once

#include <cstdint>

#include "KE_Renderer/CKERenderer_Types.h"
#include "platform/render_device.h"

class CKERenderer_QuadBuilder {
 public:
  // Texture coordinates of a texel rectangle by the 0.25-texel rule:
  // s0 = (left + 0.25) / W, t0 = (top + 0.25) / H, s1 = (right + 0.25) / W,
  // t1 = (bottom + 0.25) / H. False for a texture of zero width or height.
  static bool TexelToTexCoords(const KERenderer_SourceRect& source, int nTexWidth, int nTexHeight,
                               float* pfS0, float* pfT0, float* pfS1, float* pfT1);

  // The four corners (top left, top right, bottom right, bottom left) with
  // the given coordinates and colour. An axis-aligned quad has its corners
  // snapped to whole pixels; a non-zero angle (beyond the float epsilon)
  // rotates them about the rectangle's centre. Coordinates handed to the
  // device are clamped into [0, 1].
  static void BuildCorners(const KERenderer_Rect& rect, float fS0, float fT0, float fS1,
                           float fT1, uint32_t dwColour, float fAngle,
                           platform::RenderVertex corners[4]);
};
