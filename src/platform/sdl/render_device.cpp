/*
 * Draws through an SDL renderer into a window, or into an off-screen 32-bit surface through a
 * software renderer when there is no window or the video driver is the dummy one. Create picks the
 * target and the renderer. Every later call first checks Usable, so once the window is destroyed
 * they return false, zero or nothing. Textures are entries in a list that the device owns, handed
 * out as pointers. Draw calls cache blend modes so SDL hears only of changes, and Clear resets
 * that cache.
 */
#include "platform/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <list>

#include "platform/common/frame_trace.h"
#include "platform/window.h"
#include "platform/sdl/window_sdl.h"

namespace platform {

// One texture. blend caches the mode last given to SDL and starts as kAlpha because CreateTexture
// sets SDL's blend mode to match.
struct RenderTextureImpl {
  SDL_Texture* sdl = nullptr;
  int width = 0;
  int height = 0;
  BlendMode blend = BlendMode::kAlpha;
};

struct RenderDeviceImpl {
  WindowHandle window = nullptr;  // null when off-screen
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the off-screen picture, when headless
  // False when the window keeps the renderer, whether one taken over or one the window service
  // made; the device then frees only its own textures.
  bool ownsRenderer = true;
  // A list rather than a vector, so the pointers handed out as RenderTexture survive insertions
  // and erasures of other entries.
  std::list<RenderTextureImpl> textures;
  BlendMode drawBlend = BlendMode::kAlpha;
  // False until an untextured draw sets the draw blend mode, and false again after Clear, which
  // switches that mode to none.
  bool drawBlendSet = false;
  bool clipped = false;
  // Kept so Clear can fill the clip area itself; clipped says whether it applies.
  SDL_Rect clip{0, 0, 0, 0};
  FrameTrace trace;

  // False once the window (and with it its renderer) is gone.
  bool Usable() const { return renderer && (!window || GetSdlWindow(window)); }

  ~RenderDeviceImpl() {
    // A renderer whose window is gone was already destroyed with the window by DestroyWindow, so
    // it must not be touched again.
    if (!Usable()) renderer = nullptr;
    // The renderer destroys its textures with it.
    if (renderer && ownsRenderer) SDL_DestroyRenderer(renderer);
    // A renderer that outlives the device would keep these textures, so they are destroyed here
    // one by one.
    if (renderer && !ownsRenderer) {
      for (RenderTextureImpl& t : textures)
        if (t.sdl) SDL_DestroyTexture(t.sdl);
    }
    if (surface) SDL_FreeSurface(surface);
  }
};

namespace {

// kAlpha, and any value not listed, maps to SDL's alpha blending.
SDL_BlendMode ToSdl(BlendMode blend) {
  switch (blend) {
    case BlendMode::kAdditive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::kModulate:
      return SDL_BLENDMODE_MOD;
    case BlendMode::kAlpha:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

// Under the dummy driver, Create draws into an off-screen surface even when it is given a window.
bool IsDummyVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

// Does nothing when video already runs; on failure the SDL message goes to error if one is given.
bool RenderDevice::StartVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

std::unique_ptr<RenderDevice> RenderDevice::Create(WindowHandle hWnd, int width, int height,
                                                   std::string* error) {
  auto impl = std::make_unique<RenderDeviceImpl>();
  SDL_Window* window = hWnd ? GetSdlWindow(hWnd) : nullptr;
  if (hWnd && !window) {
    if (error) *error = "invalid window";
    return nullptr;
  }
  // For example, Create(nullptr, 640, 480, &e) takes this path: a 640x480 surface with a software
  // renderer drawing into it.
  if (!window || IsDummyVideo()) {
    if (width <= 0 || height <= 0) {
      if (error) *error = "invalid size";
      return nullptr;
    }
    // RGB without alpha: blending into an ARGB surface would change its alpha.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    // If the surface cannot be made, the renderer stays null and the SDL error is reported below.
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  } else if (SDL_Renderer* existing = SDL_GetRenderer(window)) {
    impl->window = hWnd;
    // The window service may already have cleared the window with a renderer
    // of its own; there is only one per window, so the device takes it over.
    impl->renderer = existing;
    impl->ownsRenderer = false;
  } else {
    impl->window = hWnd;
    // The window service destroys the window's renderer with the window.
    impl->ownsRenderer = false;
    impl->renderer = CreateWindowRenderer(hWnd, false);
    // An accelerated renderer is tried first, then a software one.
    if (!impl->renderer) impl->renderer = CreateWindowRenderer(hWnd, true);
  }
  if (!impl->renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Applies to textures created from now on; CreateTexture also sets nearest scaling on each
  // texture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Frame tracing covers only on-screen devices, and only when it is requested.
  impl->trace.Enable(impl->surface == nullptr && FrameTrace::Requested());
  return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

RenderDevice::RenderDevice(std::unique_ptr<RenderDeviceImpl> impl)
    : m_impl(std::move(impl)), m_lifetime(std::make_shared<int>(0)) {}

RenderDevice::~RenderDevice() = default;

// The token expires when the device is destroyed, so holders can test it before they use the
// device.
std::weak_ptr<void> RenderDevice::LifetimeToken() const { return m_lifetime; }

std::string RenderDevice::RendererName() const {
  if (!m_impl->Usable()) return "none";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m_impl->renderer, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

std::string RenderDevice::TargetFormatName() const {
  // The off-screen surface reports its own format. A window target reports the renderer's first
  // texture format, or UNKNOWN when the query fails or lists none.
  if (m_impl->surface) return SDL_GetPixelFormatName(m_impl->surface->format->format);
  if (!m_impl->Usable()) return SDL_GetPixelFormatName(SDL_PIXELFORMAT_UNKNOWN);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(m_impl->renderer, &info) != 0 || info.num_texture_formats == 0)
    return SDL_GetPixelFormatName(SDL_PIXELFORMAT_UNKNOWN);
  return SDL_GetPixelFormatName(info.texture_formats[0]);
}

bool RenderDevice::IsOffscreen() const { return m_impl->surface != nullptr; }

// SDL restores what its renderer loses itself.
bool RenderDevice::IsLost() const { return false; }

void RenderDevice::OutputSize(int* width, int* height) const {
  int w = 0, h = 0;
  // An unusable device or a failed query reports 0 by 0; null outputs are skipped.
  if (!m_impl->Usable() || SDL_GetRendererOutputSize(m_impl->renderer, &w, &h) != 0) w = h = 0;
  if (width) *width = w;
  if (height) *height = h;
}

RenderTexture RenderDevice::CreateTexture(int width, int height, bool target, std::string* error) {
  if (!m_impl->Usable()) return nullptr;
  // Pixels are always ARGB8888. target makes a texture that SetTarget can draw into; otherwise it
  // is a static one filled by UpdateTexture.
  SDL_Texture* t =
      SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                        target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  m_impl->textures.push_back(RenderTextureImpl{t, width, height, BlendMode::kAlpha});
  // The pointer is the handle; it stays valid until DestroyTexture or the end of the device.
  return &m_impl->textures.back();
}

void RenderDevice::DestroyTexture(RenderTexture texture) {
  if (!texture || !m_impl->Usable()) return;
  if (!texture) return;
  // Only textures of this device are destroyed; a pointer not in the list is ignored.
  auto it = std::find_if(m_impl->textures.begin(), m_impl->textures.end(),
                         [texture](const RenderTextureImpl& t) { return &t == texture; });
  if (it == m_impl->textures.end()) return;
  if (it->sdl) SDL_DestroyTexture(it->sdl);
  m_impl->textures.erase(it);
}

bool RenderDevice::UpdateTexture(RenderTexture texture, int x, int y, int width, int height,
                                 const uint32_t* pixels, int pitchPixels) {
  if (!m_impl->Usable()) return false;
  if (!texture || !pixels || width <= 0 || height <= 0) return false;
  SDL_Rect r{x, y, width, height};
  // The pitch comes in pixels and SDL wants bytes: a row of 256 pixels is 1024 bytes.
  return SDL_UpdateTexture(texture->sdl, &r, pixels, pitchPixels * 4) == 0;
}

bool RenderDevice::SetTarget(RenderTexture target) {
  if (!m_impl->Usable()) return false;
  // A null target goes back to drawing on the window or the off-screen surface.
  return SDL_SetRenderTarget(m_impl->renderer, target ? target->sdl : nullptr) == 0;
}

bool RenderDevice::SetClip(int x, int y, int width, int height) {
  if (!m_impl->Usable()) return false;
  m_impl->clip = SDL_Rect{x, y, width, height};
  m_impl->clipped = true;
  return SDL_RenderSetClipRect(m_impl->renderer, &m_impl->clip) == 0;
}

void RenderDevice::ResetClip() {
  if (!m_impl->Usable()) return;
  m_impl->clipped = false;
  SDL_RenderSetClipRect(m_impl->renderer, nullptr);
}

bool RenderDevice::Clear(uint32_t argb) {
  if (!m_impl->Usable()) return false;
  m_impl->trace.FrameBegins();
  SDL_SetRenderDrawBlendMode(m_impl->renderer, SDL_BLENDMODE_NONE);
  // Splits 0xAARRGGBB into channels: 0x80FF2010 gives red 0xFF, green 0x20, blue 0x10 and alpha
  // 0x80. With blending off, the alpha is written as it is.
  SDL_SetRenderDrawColor(m_impl->renderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                         argb >> 24);
  // The draw blend mode is now none, so the next untextured draw must set its own again.
  m_impl->drawBlendSet = false;
  // The renderer's clear ignores the clip; a clipped clear fills the clip.
  if (m_impl->clipped) return SDL_RenderFillRect(m_impl->renderer, &m_impl->clip) == 0;
  return SDL_RenderClear(m_impl->renderer) == 0;
}

bool RenderDevice::DrawTriangles(RenderTexture texture, BlendMode blend,
                                 const RenderVertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
  if (!m_impl->Usable()) return false;
  // Nothing to draw counts as success.
  if (vertexCount <= 0) return true;
  if (texture) {
    // Textured triangles take the texture's blend mode, which is set only when it changes.
    if (texture->blend != blend) {
      SDL_SetTextureBlendMode(texture->sdl, ToSdl(blend));
      texture->blend = blend;
    }
  } else if (!m_impl->drawBlendSet || m_impl->drawBlend != blend) {
    // Untextured triangles take the draw blend mode (SDL's default is none).
    SDL_SetRenderDrawBlendMode(m_impl->renderer, ToSdl(blend));
    m_impl->drawBlend = blend;
    m_impl->drawBlendSet = true;
  }
  // The call below reads x,y and u,v as two floats each with a 20-byte stride, so this layout must
  // not change.
  static_assert(sizeof(RenderVertex) == 20, "vertex layout: x, y, u, v, colour");
  const auto* base = reinterpret_cast<const char*>(vertices);
  // The colour is 0xAARRGGBB in memory order B, G, R, A; SDL wants R, G, B, A.
  // Converting per call keeps RenderVertex plain for the callers.
  thread_local std::vector<SDL_Color> colours;
  colours.resize(static_cast<size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const uint32_t c = vertices[i].argb;
    // For example, 0xFF112233 becomes red 0x11, green 0x22, blue 0x33 and alpha 0xFF.
    colours[i] = SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                           static_cast<Uint8>(c), static_cast<Uint8>(c >> 24)};
  }
  // The indices are read as ints, sizeof(int) apart.
  return SDL_RenderGeometryRaw(m_impl->renderer, texture ? texture->sdl : nullptr,
                               reinterpret_cast<const float*>(base + offsetof(RenderVertex, x)),
                               sizeof(RenderVertex), colours.data(), sizeof(SDL_Color),
                               reinterpret_cast<const float*>(base + offsetof(RenderVertex, u)),
                               sizeof(RenderVertex), vertexCount, indices, indexCount,
                               static_cast<int>(sizeof(int))) == 0;
}

void RenderDevice::Present() {
  if (!m_impl->Usable()) return;
  // Off-screen there is nothing to show; flushing makes the queued drawing land in the surface.
  if (m_impl->surface) {
    SDL_RenderFlush(m_impl->renderer);
    return;
  }
  SDL_RenderPresent(m_impl->renderer);
  m_impl->trace.FramePresented();
}

void RenderDevice::PresentArea(int x, int y, int width, int height) {
  if (!m_impl->Usable()) return;
  SDL_Window* window = m_impl->window ? GetSdlWindow(m_impl->window) : nullptr;
  // An off-screen device, a window that is gone or a renderer that does not keep its picture falls
  // back to a full Present.
  if (m_impl->surface || !window || !KeepsPicture()) {
    Present();
    return;
  }
  // The software renderer draws into the window's surface and presenting
  // hands that surface to the window system whole; handing over only the
  // changed rectangle shows the same picture.
  SDL_RenderFlush(m_impl->renderer);
  const SDL_Rect area{x, y, width, height};
  SDL_UpdateWindowSurfaceRects(window, &area, 1);
  m_impl->trace.FramePresented();
}

// True for the off-screen surface and for a software renderer; PresentArea relies on this to show
// only part of the picture.
bool RenderDevice::KeepsPicture() const {
  if (!m_impl->Usable()) return false;
  if (m_impl->surface) return true;
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(m_impl->renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool RenderDevice::ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>* pixels) {
  if (!m_impl->Usable()) return false;
  if (width <= 0 || height <= 0 || !pixels) return false;
  // Sized as width times height first: a 100 by 50 area needs 5000 pixels, and SDL writes rows
  // width*4 bytes apart.
  pixels->assign(static_cast<size_t>(width) * height, 0);
  SDL_Rect r{x, y, width, height};
  if (SDL_RenderReadPixels(m_impl->renderer, &r, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                           width * 4) != 0)
    return false;
  // Alpha is forced opaque whatever the target stores; the off-screen surface is RGB888 and has no
  // alpha of its own.
  for (uint32_t& p : *pixels) p |= 0xFF000000u;
  return true;
}

// Returns whatever SDL last reported, which may come from calls other than this device's.
std::string RenderDevice::LastError() { return SDL_GetError(); }

}  // namespace platform
