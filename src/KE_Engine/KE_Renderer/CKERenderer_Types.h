// Small value types shared by the drawing backend and its callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// How DrawQuad combines a quad with the picture: modes 1 and 2 have blend
// set-ups of their own, mode 4 fills without texture, every other value is
// normal alpha blending.
enum EKERenderer_DrawMode : int {
  KEDrawMode_Normal = 0,
  KEDrawMode_Additive = 1,    // colour * alpha added to the picture (glows)
  KEDrawMode_Modulate = 2,    // the picture multiplied by the colour (shades)
  KEDrawMode_Untextured = 4,  // the rectangle filled with the colour, alpha blended
};

// Outline drawn around text, as passes of the whole string in the edge colour.
enum EKERenderer_EdgeMode : int {
  KEEdgeMode_None = 0,
  KEEdgeMode_Shadow = 1,        // (+1, +1)
  KEEdgeMode_ThinOutline = 2,   // the four neighbours
  KEEdgeMode_Outline = 3,       // the eight neighbours
  KEEdgeMode_ThickOutline = 4,  // twelve two-pixel neighbours, then the eight
};

// The edge colour used when an edge mode is set and the colour given is 0.
constexpr uint32_t kKERenderer_DefaultEdgeColour = 0xE5000000u;

// Placement of text in its rectangle (the Win32 DT_ values the callers know).
enum EKERenderer_TextFormat : unsigned {
  KETextFormat_Left = 0x0000,
  KETextFormat_Center = 0x0001,   // centred horizontally
  KETextFormat_Right = 0x0002,
  KETextFormat_VCenter = 0x0004,  // centred vertically
  KETextFormat_Bottom = 0x0008,
  KETextFormat_NoClip = 0x0100,   // not cut to the rectangle
};

// A screen rectangle in pixels: position and size.
struct KERenderer_Rect {
  float fX = 0;
  float fY = 0;
  float fWidth = 0;
  float fHeight = 0;
};

// A rectangle of texels: left, top, right, bottom.
struct KERenderer_SourceRect {
  float fLeft = 0;
  float fTop = 0;
  float fRight = 0;
  float fBottom = 0;
};

// What the last frame cost; reset by BeginFrame.
struct KERenderer_FrameStats {
  int nQuads = 0;       // quads queued (glyphs included)
  int nTextPasses = 0;  // whole-string passes drawn by DrawText
  int nDrawCalls = 0;   // batches handed to the device at EndFrame
  bool bSkipped = false;  // the frame equalled the last one and was not drawn again
  // Only the area where the frame differs from the last one was drawn again
  // (a device that keeps its picture between frames); left, top, right, bottom.
  bool bPartial = false;
  int nAreaLeft = 0;
  int nAreaTop = 0;
  int nAreaRight = 0;
  int nAreaBottom = 0;
};

// The pixels of a texture (0xAARRGGBB, row after row), in memory from malloc
// or calloc: a buffer that has to start transparent then takes fresh zero
// pages from the system, and only the pages written to cost anything.
struct KERenderer_FreePixels {
  void operator()(uint32_t* pPixels) const { std::free(pPixels); }
};
using KERenderer_Pixels = std::unique_ptr<uint32_t[], KERenderer_FreePixels>;

// Room for pixels that are all written before use (not cleared); null when
// there is no memory.
inline KERenderer_Pixels KERenderer_AllocatePixels(size_t uCount) {
  return KERenderer_Pixels(static_cast<uint32_t*>(std::malloc(uCount * sizeof(uint32_t))));
}

// Transparent pixels; null when there is no memory.
inline KERenderer_Pixels KERenderer_AllocateClearPixels(size_t uCount) {
  return KERenderer_Pixels(static_cast<uint32_t*>(std::calloc(uCount, sizeof(uint32_t))));
}
