#include "platform/render_device.h"

#include <d3d9.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>

#include "platform/common/frame_trace.h"
#include "platform/win32/render_device_win32.h"
#include "platform/win32/window_win32.h"

// The drawing device on Direct3D 9: a windowed device whose back buffer the
// program draws into with pre-transformed vertices, kept from one frame to
// the next (the copy swap effect), so a frame may be drawn again and
// presented only where it changed. Without a window the device sits on a
// hidden window of its own and is never presented; its back buffer is then
// the off-screen picture the tests read back.

namespace platform {

namespace {

// The vertex the device draws: a screen position already transformed (x, y,
// z, 1/w), the colour and one texture coordinate.
struct D3dVertex {
  float x, y, z, rhw;
  DWORD argb;
  float u, v;
};
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kInvisibleWhite = D3DCOLOR_ARGB(0, 255, 255, 255);

IDirect3D9* g_pD3d = nullptr;  // the runtime, kept for the whole run
Direct3DMaker g_fnMakeD3d;     // empty: the system's Direct3DCreate9
std::mutex g_D3dMutex;         // guards the two above
std::string g_strLastError;

const char* ErrorName(HRESULT hr) {
  switch (hr) {
    case D3D_OK: return "D3D_OK";
    case E_FAIL: return "E_FAIL";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_INVALIDARG: return "E_INVALIDARG";
    case D3DERR_DEVICELOST: return "D3DERR_DEVICELOST";
    case D3DERR_DEVICENOTRESET: return "D3DERR_DEVICENOTRESET";
    case D3DERR_INVALIDCALL: return "D3DERR_INVALIDCALL";
    case D3DERR_NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
    case D3DERR_OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
    case D3DERR_DRIVERINTERNALERROR: return "D3DERR_DRIVERINTERNALERROR";
    case D3DERR_WRONGTEXTUREFORMAT: return "D3DERR_WRONGTEXTUREFORMAT";
    default: return "Undefined";
  }
}

// Remembers a failed call for LastError and for the caller's error text.
bool Failed(HRESULT hr, const char* what, std::string* error = nullptr) {
  if (SUCCEEDED(hr)) return false;
  g_strLastError = std::string(what) + ": " + ErrorName(hr);
  if (error) *error = ErrorName(hr);
  return true;
}

const char* FormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_X8R8G8B8: return "D3DFMT_X8R8G8B8";
    case D3DFMT_A8R8G8B8: return "D3DFMT_A8R8G8B8";
    case D3DFMT_R5G6B5: return "D3DFMT_R5G6B5";
    case D3DFMT_X1R5G5B5: return "D3DFMT_X1R5G5B5";
    default: return "D3DFMT_UNKNOWN";
  }
}

int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

struct RenderTextureImpl {
  IDirect3DTexture9* d3d = nullptr;
  int width = 0;
  int height = 0;
  // The size the device holds; a power of two when the device wants one,
  // the texture coordinates are scaled to the used part.
  int storedWidth = 0;
  int storedHeight = 0;
  bool target = false;
};

struct RenderDeviceImpl {
  WindowHandle window = nullptr;  // null when off-screen
  HWND deviceWindow = nullptr;    // the window's, or the hidden one below
  HWND hiddenWindow = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  D3DPRESENT_PARAMETERS params{};
  std::list<RenderTextureImpl> textures;
  RenderTextureImpl* target = nullptr;
  bool powerOfTwo = false;
  bool inScene = false;
  bool lost = false;
  // The loss was found inside this frame: the reset waits for the next one
  // (the rest of this one would be drawn on a picture without its start).
  bool frameSpoiled = false;
  bool clipped = false;
  ::RECT clip{0, 0, 0, 0};
  bool stateKnown = false;
  BlendMode stateBlend = BlendMode::kAlpha;
  bool stateTextured = false;
  std::vector<D3dVertex> vertices;
  std::vector<uint16_t> shortIndices;
  FrameTrace trace;

  ~RenderDeviceImpl() {
    for (RenderTextureImpl& t : textures) Release(t.d3d);
    Release(backBuffer);
    Release(device);
    if (hiddenWindow) ::DestroyWindow(hiddenWindow);
  }

  bool WindowGone() const { return window && !GetNativeWindow(window); }

  // The first draw of each kind makes the system's driver build the shaders
  // it needs (a software driver takes hundreds of milliseconds for them), and
  // the first frame used to wait for that. A window's device draws one
  // invisible pixel in each of the two kinds the windows are drawn with
  // (plain colour and textured, alpha-blended) as soon as it is made, so the
  // driver builds them while the program is still loading its windows. White
  // at alpha 0 leaves the pixel as it was.
  void WarmUpDrawing() {
    IDirect3DTexture9* white = nullptr;
    if (SUCCEEDED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white,
                                        nullptr))) {
      D3DLOCKED_RECT locked;
      if (SUCCEEDED(white->LockRect(0, &locked, nullptr, 0))) {
        *static_cast<DWORD*>(locked.pBits) = kInvisibleWhite;
        white->UnlockRect(0);
      } else {
        Release(white);
      }
    }
    if (SUCCEEDED(device->BeginScene())) {
      D3dVertex quad[4] = {{-0.5f, -0.5f, 0, 1, kInvisibleWhite, 0, 0},
                           {0.5f, -0.5f, 0, 1, kInvisibleWhite, 1, 0},
                           {0.5f, 0.5f, 0, 1, kInvisibleWhite, 1, 1},
                           {-0.5f, 0.5f, 0, 1, kInvisibleWhite, 0, 1}};
      const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
      std::vector<IDirect3DTexture9*> kinds{nullptr};  // plain colour, then textured
      if (white) kinds.push_back(white);
      for (IDirect3DTexture9* texture : kinds) {
        device->SetTexture(0, texture);
        SetBlend(BlendMode::kAlpha, texture != nullptr);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, corners, D3DFMT_INDEX16, quad,
                                       sizeof(D3dVertex));
      }
      device->EndScene();
    }
    device->SetTexture(0, nullptr);
    Release(white);
  }

  // Sets the states every draw relies on; a reset forgets them.
  void SetFixedStates() {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The picture's alpha follows the blend of the other backend: a target
    // texture keeps the coverage of what was drawn into it.
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, clipped ? TRUE : FALSE);
    if (clipped) device->SetScissorRect(&clip);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetFVF(kVertexFormat);
    stateKnown = false;
  }

  // The three blend set-ups: colour and alpha as the other backend's
  // renderer combines them.
  void SetBlend(BlendMode blend, bool textured) {
    if (stateKnown && stateBlend == blend && stateTextured == textured) return;
    stateKnown = true;
    stateBlend = blend;
    stateTextured = textured;
    const DWORD op = textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;  // arg 2: the colour
    device->SetTextureStageState(0, D3DTSS_COLOROP, op);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
    switch (blend) {
      case BlendMode::kAlpha:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
        break;
      case BlendMode::kAdditive:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
        break;
      case BlendMode::kModulate:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
        break;
    }
  }

  bool BeginScene() {
    if (inScene) return true;
    const HRESULT hr = device->BeginScene();
    if (hr == D3DERR_DEVICELOST) lost = frameSpoiled = true;
    if (Failed(hr, "BeginScene")) return false;
    inScene = true;
    return true;
  }

  void EndScene() {
    if (!inScene) return;
    device->EndScene();
    inScene = false;
  }

  bool MakeTexture(RenderTextureImpl* t, std::string* error) {
    const HRESULT hr = device->CreateTexture(
        static_cast<UINT>(t->storedWidth), static_cast<UINT>(t->storedHeight), 1,
        t->target ? D3DUSAGE_RENDERTARGET : 0, D3DFMT_A8R8G8B8,
        t->target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &t->d3d, nullptr);
    return !Failed(hr, "CreateTexture", error);
  }

  // Lets go of everything of the default pool before a reset. The system
  // refuses the reset while any of it lives, and a target texture still
  // bound (drawn into, or drawn from on the texture stage) lives on inside
  // the device: the back buffer goes back in place and the stage is emptied
  // first. (The render target cannot be set to none.)
  void ReleaseDefaultPool() {
    if (backBuffer) device->SetRenderTarget(0, backBuffer);
    device->SetTexture(0, nullptr);
    Release(backBuffer);
    for (RenderTextureImpl& t : textures)
      if (t.target) Release(t.d3d);
  }

  // After a lost device: the objects of the default pool (the back buffer
  // and the target textures) go, the device is reset and they are made
  // again; managed textures keep their pixels. False while the device
  // cannot be reset yet.
  bool Recover() {
    if (!lost) return true;
    const HRESULT level = device->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) return false;
    if (level == D3DERR_DEVICENOTRESET) {
      EndScene();
      ReleaseDefaultPool();
      if (Failed(device->Reset(&params), "Reset")) return false;
      for (RenderTextureImpl& t : textures)
        if (t.target) MakeTexture(&t, nullptr);
    } else if (Failed(level, "TestCooperativeLevel")) {
      return false;
    }
    Release(backBuffer);
    if (Failed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), "GetBackBuffer"))
      return false;
    target = nullptr;
    SetFixedStates();
    lost = false;
    // The back buffer's picture is gone: the next frame is drawn whole.
    if (window) MarkWindowExposed(window);
    return true;
  }

  bool Usable() { return device && !WindowGone() && !frameSpoiled && Recover(); }

  // The end of a frame; false when there is nothing to present (a frame the
  // loss spoiled ends here, and the next one may reset the device).
  bool FrameEnds() {
    if (!frameSpoiled) return Usable();
    frameSpoiled = false;
    return false;
  }

  void AfterPresent(HRESULT hr) {
    if (hr == D3DERR_DEVICELOST) lost = true;
    Failed(hr, "Present");
  }
};

namespace {

// The device parameters of a windowed device: one back buffer of the
// display's format kept after presenting, presented at once.
D3DPRESENT_PARAMETERS PresentParameters(HWND hwnd, int width, int height, D3DFORMAT format) {
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = static_cast<UINT>(width);
  p.BackBufferHeight = static_cast<UINT>(height);
  p.BackBufferFormat = format;
  p.BackBufferCount = 1;
  p.MultiSampleType = D3DMULTISAMPLE_NONE;
  p.SwapEffect = D3DSWAPEFFECT_COPY;
  p.hDeviceWindow = hwnd;
  p.Windowed = TRUE;
  p.EnableAutoDepthStencil = FALSE;
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return p;
}

HWND MakeHiddenWindow(int width, int height) {
  return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void SetDirect3DMaker(Direct3DMaker maker) {
  const std::lock_guard<std::mutex> lock(g_D3dMutex);
  g_fnMakeD3d = std::move(maker);
  if (g_pD3d) g_pD3d->Release();
  g_pD3d = nullptr;
}

bool RenderDevice::StartVideo(std::string* error) {
  // The runtime may be started ahead on a worker (VideoPreload) while the
  // first device asks for it.
  const std::lock_guard<std::mutex> lock(g_D3dMutex);
  if (g_pD3d) return true;
  g_pD3d = g_fnMakeD3d ? g_fnMakeD3d() : ::Direct3DCreate9(D3D_SDK_VERSION);
  if (g_pD3d) return true;
  g_strLastError = "Direct3DCreate9 failed";
  if (error) *error = "E_FAIL";
  return false;
}

std::unique_ptr<RenderDevice> RenderDevice::Create(WindowHandle hWnd, int width, int height,
                                                   std::string* error) {
  if (!StartVideo(error)) return nullptr;
  HWND native = hWnd ? GetNativeWindow(hWnd) : nullptr;
  if (hWnd && !native) {
    if (error) *error = "invalid window";
    return nullptr;
  }
  if (native && (width <= 0 || height <= 0)) {
    ::RECT client;
    ::GetClientRect(native, &client);
    width = client.right;
    height = client.bottom;
  }
  if (width <= 0 || height <= 0) {
    if (error) *error = "invalid size";
    return nullptr;
  }
  auto impl = std::make_unique<RenderDeviceImpl>();
  impl->window = hWnd;
  if (!native) {
    impl->hiddenWindow = MakeHiddenWindow(width, height);
    if (!impl->hiddenWindow) {
      if (error) *error = "no window for the device";
      return nullptr;
    }
    native = impl->hiddenWindow;
  }
  impl->deviceWindow = native;
  D3DDISPLAYMODE mode;
  if (Failed(g_pD3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), "GetAdapterDisplayMode",
             error))
    return nullptr;
  D3DCAPS9 caps;
  if (Failed(g_pD3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), "GetDeviceCaps",
             error))
    return nullptr;
  impl->powerOfTwo = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
                     (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) == 0;
  impl->params = PresentParameters(native, width, height, mode.Format);
  // The program's arithmetic keeps double precision: the device must not
  // switch the FPU to single precision.
  const DWORD common = D3DCREATE_FPU_PRESERVE;
  HRESULT hr = g_pD3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, native,
                                    common | D3DCREATE_HARDWARE_VERTEXPROCESSING, &impl->params,
                                    &impl->device);
  if (FAILED(hr)) {
    impl->params = PresentParameters(native, width, height, mode.Format);
    hr = g_pD3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, native,
                              common | D3DCREATE_MIXED_VERTEXPROCESSING, &impl->params,
                              &impl->device);
  }
  if (Failed(hr, "CreateDevice", error)) return nullptr;
  if (Failed(impl->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &impl->backBuffer),
             "GetBackBuffer", error))
    return nullptr;
  impl->SetFixedStates();
  if (hWnd) impl->WarmUpDrawing();
  impl->trace.Enable(hWnd != nullptr && FrameTrace::Requested());
  return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

RenderDevice::RenderDevice(std::unique_ptr<RenderDeviceImpl> impl)
    : m_impl(std::move(impl)), m_lifetime(std::make_shared<int>(0)) {}

RenderDevice::~RenderDevice() = default;

std::weak_ptr<void> RenderDevice::LifetimeToken() const { return m_lifetime; }

std::string RenderDevice::RendererName() const {
  return m_impl->device ? "direct3d9" : "none";
}

std::string RenderDevice::TargetFormatName() const {
  return FormatName(m_impl->params.BackBufferFormat);
}

bool RenderDevice::IsOffscreen() const { return m_impl->window == nullptr; }

bool RenderDevice::IsLost() const { return m_impl->lost; }

void RenderDevice::OutputSize(int* width, int* height) const {
  const bool usable = m_impl->Usable();
  if (width) *width = usable ? static_cast<int>(m_impl->params.BackBufferWidth) : 0;
  if (height) *height = usable ? static_cast<int>(m_impl->params.BackBufferHeight) : 0;
}

RenderTexture RenderDevice::CreateTexture(int width, int height, bool target, std::string* error) {
  if (!m_impl->Usable() || width <= 0 || height <= 0) {
    if (error) *error = "invalid size or no device";
    return nullptr;
  }
  RenderTextureImpl t;
  t.width = width;
  t.height = height;
  t.storedWidth = m_impl->powerOfTwo ? NextPowerOfTwo(width) : width;
  t.storedHeight = m_impl->powerOfTwo ? NextPowerOfTwo(height) : height;
  t.target = target;
  if (!m_impl->MakeTexture(&t, error)) return nullptr;
  m_impl->textures.push_back(t);
  return &m_impl->textures.back();
}

void RenderDevice::DestroyTexture(RenderTexture texture) {
  if (!texture) return;
  auto it = std::find_if(m_impl->textures.begin(), m_impl->textures.end(),
                         [texture](const RenderTextureImpl& t) { return &t == texture; });
  if (it == m_impl->textures.end()) return;
  if (m_impl->target == texture) SetTarget(nullptr);
  if (m_impl->device) m_impl->device->SetTexture(0, nullptr);
  Release(it->d3d);
  m_impl->textures.erase(it);
}

namespace {

void CopyRows(const uint32_t* pixels, int pitchPixels, int width, int height, void* dest,
              int destPitchBytes) {
  auto* row = static_cast<unsigned char*>(dest);
  for (int y = 0; y < height; ++y, row += destPitchBytes)
    std::memcpy(row, pixels + static_cast<size_t>(y) * pitchPixels, static_cast<size_t>(width) * 4);
}

}  // namespace

bool RenderDevice::UpdateTexture(RenderTexture texture, int x, int y, int width, int height,
                                 const uint32_t* pixels, int pitchPixels) {
  if (!m_impl->Usable() || !texture || !texture->d3d || !pixels || width <= 0 || height <= 0)
    return false;
  if (x < 0 || y < 0 || x + width > texture->width || y + height > texture->height ||
      pitchPixels < width)
    return false;
  if (!texture->target) {
    const ::RECT area{x, y, x + width, y + height};
    D3DLOCKED_RECT locked;
    if (Failed(texture->d3d->LockRect(0, &locked, &area, 0), "LockRect")) return false;
    CopyRows(pixels, pitchPixels, width, height, locked.pBits, locked.Pitch);
    texture->d3d->UnlockRect(0);
    return true;
  }
  // A target lives in video memory: the pixels go through a system copy.
  IDirect3DSurface9* staging = nullptr;
  IDirect3DSurface9* level = nullptr;
  bool ok = false;
  if (!Failed(m_impl->device->CreateOffscreenPlainSurface(static_cast<UINT>(width),
                                                          static_cast<UINT>(height),
                                                          D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                          &staging, nullptr),
              "CreateOffscreenPlainSurface")) {
    D3DLOCKED_RECT locked;
    if (!Failed(staging->LockRect(&locked, nullptr, 0), "LockRect")) {
      CopyRows(pixels, pitchPixels, width, height, locked.pBits, locked.Pitch);
      staging->UnlockRect();
      const POINT to{x, y};
      ok = !Failed(texture->d3d->GetSurfaceLevel(0, &level), "GetSurfaceLevel") &&
           !Failed(m_impl->device->UpdateSurface(staging, nullptr, level, &to), "UpdateSurface");
    }
  }
  Release(level);
  Release(staging);
  return ok;
}

bool RenderDevice::SetTarget(RenderTexture target) {
  if (!m_impl->Usable()) return false;
  if (target && (!target->target || !target->d3d)) return false;
  IDirect3DSurface9* surface = m_impl->backBuffer;
  IDirect3DSurface9* level = nullptr;
  if (target && Failed(target->d3d->GetSurfaceLevel(0, &level), "GetSurfaceLevel")) return false;
  if (target) surface = level;
  const bool ok = !Failed(m_impl->device->SetRenderTarget(0, surface), "SetRenderTarget");
  Release(level);
  if (ok) m_impl->target = target;
  // A new render target resets the scissor rectangle to the whole target.
  if (m_impl->clipped) m_impl->device->SetScissorRect(&m_impl->clip);
  return ok;
}

bool RenderDevice::SetClip(int x, int y, int width, int height) {
  if (!m_impl->Usable()) return false;
  m_impl->clip = ::RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  m_impl->clipped = true;
  m_impl->device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  return !Failed(m_impl->device->SetScissorRect(&m_impl->clip), "SetScissorRect");
}

void RenderDevice::ResetClip() {
  m_impl->clipped = false;
  if (!m_impl->Usable()) return;
  m_impl->device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
}

bool RenderDevice::Clear(uint32_t argb) {
  if (!m_impl->Usable() || !m_impl->BeginScene()) return false;
  m_impl->trace.FrameBegins();
  if (m_impl->clipped) {
    if (m_impl->clip.right <= m_impl->clip.left || m_impl->clip.bottom <= m_impl->clip.top)
      return true;
    const D3DRECT area{m_impl->clip.left, m_impl->clip.top, m_impl->clip.right,
                       m_impl->clip.bottom};
    return !Failed(m_impl->device->Clear(1, &area, D3DCLEAR_TARGET, argb, 1.0f, 0), "Clear");
  }
  return !Failed(m_impl->device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0), "Clear");
}

bool RenderDevice::DrawTriangles(RenderTexture texture, BlendMode blend,
                                 const RenderVertex* vertices, int vertexCount, const int* indices,
                                 int indexCount) {
  if (vertexCount <= 0) return true;
  if (!vertices || !m_impl->Usable() || (texture && !texture->d3d)) return false;
  if (indices) {
    for (int i = 0; i < indexCount; ++i)
      if (indices[i] < 0 || indices[i] >= vertexCount) return false;
  }
  const int triangles = (indices ? indexCount : vertexCount) / 3;
  if (triangles <= 0) return true;
  if (!m_impl->BeginScene()) return false;
  m_impl->trace.FrameBegins();
  // Pixel centres lie on whole coordinates here and on half ones in the
  // positions the program gives: half a pixel up and left puts each texel
  // on its pixel.
  const float scaleU = texture ? float(texture->width) / float(texture->storedWidth) : 1.0f;
  const float scaleV = texture ? float(texture->height) / float(texture->storedHeight) : 1.0f;
  std::vector<D3dVertex>& out = m_impl->vertices;
  out.resize(static_cast<size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const RenderVertex& v = vertices[i];
    out[i] = D3dVertex{v.x - 0.5f, v.y - 0.5f, 0.0f, 1.0f, v.argb, v.u * scaleU, v.v * scaleV};
  }
  IDirect3DDevice9* device = m_impl->device;
  device->SetTexture(0, texture ? texture->d3d : nullptr);
  m_impl->SetBlend(blend, texture != nullptr);
  HRESULT hr;
  if (!indices) {
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles), out.data(),
                                 sizeof(D3dVertex));
  } else if (vertexCount <= 0xFFFF) {
    std::vector<uint16_t>& shorts = m_impl->shortIndices;
    shorts.assign(indices, indices + indexCount);
    hr = device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertexCount),
                                        static_cast<UINT>(triangles), shorts.data(),
                                        D3DFMT_INDEX16, out.data(), sizeof(D3dVertex));
  } else {
    hr = device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertexCount),
                                        static_cast<UINT>(triangles), indices, D3DFMT_INDEX32,
                                        out.data(), sizeof(D3dVertex));
  }
  return !Failed(hr, "DrawIndexedPrimitiveUP");
}

void RenderDevice::Present() {
  if (!m_impl->FrameEnds()) return;
  m_impl->EndScene();
  if (!m_impl->window) return;  // off-screen: the back buffer is the picture
  m_impl->AfterPresent(m_impl->device->Present(nullptr, nullptr, nullptr, nullptr));
  m_impl->trace.FramePresented();
}

void RenderDevice::PresentArea(int x, int y, int width, int height) {
  if (!m_impl->FrameEnds()) return;
  m_impl->EndScene();
  if (!m_impl->window) return;
  const int right = std::min(x + width, static_cast<int>(m_impl->params.BackBufferWidth));
  const int bottom = std::min(y + height, static_cast<int>(m_impl->params.BackBufferHeight));
  const ::RECT area{std::max(0, x), std::max(0, y), right, bottom};
  if (area.right <= area.left || area.bottom <= area.top) return;
  // The copy swap effect shows the rectangle of the back buffer in the same
  // place of the window; the rest of the window keeps the last picture.
  m_impl->AfterPresent(m_impl->device->Present(&area, &area, nullptr, nullptr));
  m_impl->trace.FramePresented();
}

bool RenderDevice::KeepsPicture() const { return m_impl->Usable(); }

bool RenderDevice::ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>* pixels) {
  if (!m_impl->Usable() || width <= 0 || height <= 0 || !pixels || x < 0 || y < 0) return false;
  m_impl->EndScene();
  IDirect3DDevice9* device = m_impl->device;
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* copy = nullptr;
  bool ok = false;
  if (!Failed(device->GetRenderTarget(0, &source), "GetRenderTarget")) {
    D3DSURFACE_DESC desc;
    source->GetDesc(&desc);
    const bool fits = x + width <= static_cast<int>(desc.Width) &&
                      y + height <= static_cast<int>(desc.Height);
    const bool readable = desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8;
    if (fits && readable &&
        !Failed(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr),
                "CreateOffscreenPlainSurface") &&
        !Failed(device->GetRenderTargetData(source, copy), "GetRenderTargetData")) {
      const ::RECT area{x, y, x + width, y + height};
      D3DLOCKED_RECT locked;
      if (!Failed(copy->LockRect(&locked, &area, D3DLOCK_READONLY), "LockRect")) {
        pixels->assign(static_cast<size_t>(width) * height, 0);
        const auto* row = static_cast<const unsigned char*>(locked.pBits);
        for (int r = 0; r < height; ++r, row += locked.Pitch) {
          const auto* from = reinterpret_cast<const uint32_t*>(row);
          for (int c = 0; c < width; ++c)
            (*pixels)[static_cast<size_t>(r) * width + c] = from[c] | 0xFF000000u;
        }
        copy->UnlockRect();
        ok = true;
      }
    }
  }
  Release(copy);
  Release(source);
  return ok;
}

std::string RenderDevice::LastError() { return g_strLastError; }

}  // namespace platform
