// The drawing device: on Windows a Direct3D 9 device of its own
// (win32/render_device.cpp), on Linux standing in for it, its textures and
// presentation, realised with SDL2's renderer.
//
// Direct3D 9 (Windows): a windowed device whose back buffer is kept from one
// frame to the next (copy swap effect), so KeepsPicture is true and
// PresentArea presents only the rectangle; off-screen, the device sits on a
// hidden window and its back buffer is the picture read back. Textures live
// in the managed pool, targets in the default pool and are made again after
// a lost device is reset (their pixels are then drawn again by the next
// frame, which is drawn whole). A frame in which the device is found lost
// draws and presents nothing; the reset waits for a later frame. Blending
// gives the same results as SDL's renderer within rounding (the tests allow
// 2 of 255 where colours are mixed; copies and opaque fills are exact).
//
// SDL (Linux):
// Reproduces: one device per window, 32-bit ARGB textures of any size (no
// power-of-two rounding, no mipmaps, point filtering), one render-target
// texture the size of the screen, triangles with per-vertex colour used as
// tint and alpha, three blend set-ups, presentation without vertical sync.
//
// Headless: when the video driver is "dummy", or no window is given, the
// device draws with SDL's software renderer into an off-screen RGB surface, so
// the picture can be read back; presenting then does nothing visible.
//
// Does not reproduce: depth and stencil buffers, shaders, lost devices (SDL
// keeps its textures), back-buffer formats other than the renderer's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_handle.h"

namespace platform {

// How a drawn triangle is combined with what is already there.
enum class BlendMode {
  kAlpha,     // src * a + dst * (1 - a)
  kAdditive,  // src * a + dst
  kModulate,  // src * dst
};

// One vertex of a drawn triangle: pixel position, normalised texture
// coordinate (within [0, 1]) and colour 0xAARRGGBB.
struct RenderVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  uint32_t argb = 0xFFFFFFFFu;
};

// A texture owned by the device; only the device looks inside.
struct RenderTextureImpl;
using RenderTexture = RenderTextureImpl*;

struct RenderDeviceImpl;

class RenderDevice {
 public:
  // Creates the device on a window (null: off-screen). On failure returns null
  // and fills *error with the renderer's reason. The first attempt asks for
  // the system's default renderer; a second one takes the software renderer.
  // When the window is destroyed first, its renderer goes with it: the device
  // then draws nothing and never touches the renderer again.
  static std::unique_ptr<RenderDevice> Create(WindowHandle window, int width, int height,
                                              std::string* error);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // True when the video system could be started (the counterpart of creating
  // the 3D runtime); Create starts it itself.
  static bool StartVideo(std::string* error);

  // The renderer's name ("software", "opengl", ...), the pixel format of what
  // it draws into ("SDL_PIXELFORMAT_RGB888"), whether it is off-screen.
  std::string RendererName() const;
  std::string TargetFormatName() const;
  bool IsOffscreen() const;

  // Pixel size of what the device draws into (the window's drawable or the
  // off-screen surface); 0 × 0 while it cannot draw.
  void OutputSize(int* width, int* height) const;
  // True while the system has taken the device away (a locked screen, a
  // full-screen program) and it cannot draw until it is reset.
  bool IsLost() const;

  // Textures in 32-bit ARGB. A target texture can be drawn into (SetTarget).
  // Returns null when the renderer refuses (error in *error when given).
  RenderTexture CreateTexture(int width, int height, bool target, std::string* error = nullptr);
  void DestroyTexture(RenderTexture texture);
  // Replaces a rectangle of a texture with ARGB pixels (pitch in pixels).
  bool UpdateTexture(RenderTexture texture, int x, int y, int width, int height,
                     const uint32_t* pixels, int pitchPixels);

  // Redirects drawing into a target texture; null returns to the screen.
  bool SetTarget(RenderTexture target);
  // Limits drawing (clearing included) to a rectangle, until ResetClip.
  bool SetClip(int x, int y, int width, int height);
  void ResetClip();
  bool Clear(uint32_t argb);

  // Draws triangles (three vertices each, or by the index list). A null
  // texture draws untextured, always blended as alpha.
  bool DrawTriangles(RenderTexture texture, BlendMode blend, const RenderVertex* vertices,
                     int vertexCount, const int* indices, int indexCount);

  // Shows what was drawn.
  void Present();
  // Shows what was drawn where it changed; the rest of the screen shows the
  // last picture still. Only meaningful when the device keeps its picture.
  void PresentArea(int x, int y, int width, int height);

  // True when what was drawn stays in place from one frame to the next, so a
  // frame may draw only where it differs (the software renderer's surface);
  // false where each frame starts from an undefined picture.
  bool KeepsPicture() const;

  // Reads the screen's pixels of a rectangle back as 0xFFRRGGBB (row after
  // row). Meant for the off-screen device; false when it cannot be read.
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>* pixels);

  // Expires when the device goes (its textures go with it), so holders of a
  // texture can tell whether it may still be used or destroyed.
  std::weak_ptr<void> LifetimeToken() const;

  // The renderer's last error text.
  static std::string LastError();

 private:
  explicit RenderDevice(std::unique_ptr<RenderDeviceImpl> impl);
  std::unique_ptr<RenderDeviceImpl> m_impl;
  std::shared_ptr<void> m_lifetime;
};

}  // namespace platform
