/*
 * Wraps a real Direct3D 9 device in an object of its own. The wrapper keeps its own reference
 * count and answers QueryInterface with itself, while each device call goes to the real device
 * with the same arguments and returns its result. It owns one reference on the real device and
 * gives it up in the destructor, which runs when Release brings its own count to zero. Objects the
 * real device creates or hands back belong to the real device and are not wrapped.
 */
#include "support/ForwardingD3dDevice.h"

// Adopts the caller's reference on pReal rather than adding one, and the destructor's Release
// balances it, so the caller must not release that reference as well. pReal must not be null,
// because every forwarded call dereferences it.
ForwardingD3dDevice::ForwardingD3dDevice(IDirect3DDevice9* pReal) : m_pReal(pReal) {}

// Reached through the delete in Release once the wrapper's count hits zero; drops the one
// reference on the real device that the constructor adopted.
ForwardingD3dDevice::~ForwardingD3dDevice() { m_pReal->Release(); }

// Answers only for IUnknown and IDirect3DDevice9, both with this wrapper, so a caller asking for
// either keeps talking through the wrapper. Any other id, including ones the real device supports,
// gets E_NOINTERFACE with the out-pointer cleared.
HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::QueryInterface(REFIID riid, void** ppvObject) {
  // A null out-pointer is refused before anything is written through it.
  if (!ppvObject) return E_POINTER;
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDirect3DDevice9)) {
    *ppvObject = static_cast<IDirect3DDevice9*>(this);
    // A successful QueryInterface hands out a new reference, which the caller must balance with
    // Release.
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// Counts references to the wrapper only; the real device's count stays where it was, since the
// wrapper holds its single reference for its whole life.
ULONG STDMETHODCALLTYPE ForwardingD3dDevice::AddRef() { return ++m_nRefs; }

ULONG STDMETHODCALLTYPE ForwardingD3dDevice::Release() {
  // The new count goes into a local because after delete this the member is gone, and reading
  // m_nRefs there would touch freed memory. Example: the count is 1, Release makes it 0, the
  // object is deleted and the 0 is returned from the local.
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0) delete this;
  return nRefs;
}

// ---- every other call goes to the real device unchanged ----------------------

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::TestCooperativeLevel() {
  // Lost or reset-needed states come from the real device; the wrapper keeps no state of its own
  // that could disagree.
  return m_pReal->TestCooperativeLevel();
}

UINT STDMETHODCALLTYPE ForwardingD3dDevice::GetAvailableTextureMem() {
  // The estimate comes straight from the real device; nothing is allocated or counted here.
  return m_pReal->GetAvailableTextureMem();
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::EvictManagedResources() {
  // Acts on the real device's managed resources, which are the only ones there are, since the
  // wrapper creates none itself.
  return m_pReal->EvictManagedResources();
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetDirect3D(IDirect3D9** ppD3D9) {
  // The IDirect3D9 handed back is the real device's, with a reference the caller must release; it
  // knows nothing of the wrapper.
  return m_pReal->GetDirect3D(ppD3D9);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
  // The capabilities reported are the real device's unchanged, so callers see no restriction or
  // extension added by the wrapper.
  return m_pReal->GetDeviceCaps(pCaps);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetDisplayMode(UINT iSwapChain,
                                                              D3DDISPLAYMODE* pMode) {
  // iSwapChain is checked by the real device; an index it does not have fails there, not here.
  return m_pReal->GetDisplayMode(iSwapChain, pMode);
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
  // The creation parameters are those of the real device, including its focus window and behaviour
  // flags.
  return m_pReal->GetCreationParameters(pParameters);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetCursorProperties(
    UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap) {
  // The cursor bitmap surface must belong to the real device, because it is handed over untouched.
  return m_pReal->SetCursorProperties(XHotSpot, YHotSpot, pCursorBitmap);
}

void STDMETHODCALLTYPE ForwardingD3dDevice::SetCursorPosition(int X, int Y, DWORD Flags) {
  // Returns nothing, so the wrapper has no result to pass back.
  m_pReal->SetCursorPosition(X, Y, Flags);
}

WINBOOL STDMETHODCALLTYPE ForwardingD3dDevice::ShowCursor(WINBOOL bShow) {
  // The return value is the real device's previous cursor visibility.
  return m_pReal->ShowCursor(bShow);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateAdditionalSwapChain(
    D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DSwapChain9** pSwapChain) {
  // The new swap chain is created by the real device and tied to it, not to the wrapper; the
  // caller owns the reference it gets.
  return m_pReal->CreateAdditionalSwapChain(pPresentationParameters, pSwapChain);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetSwapChain(UINT iSwapChain,
                                                            IDirect3DSwapChain9** pSwapChain) {
  // The swap chain comes back with a reference the caller must release.
  return m_pReal->GetSwapChain(iSwapChain, pSwapChain);
}

UINT STDMETHODCALLTYPE ForwardingD3dDevice::GetNumberOfSwapChains() {
  // Counts the real device's swap chains, which include any created through
  // CreateAdditionalSwapChain above.
  return m_pReal->GetNumberOfSwapChains();
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  // Resetting needs default-pool resources to be released first. The wrapper holds none, so only
  // the caller's own resources matter for whether this succeeds.
  return m_pReal->Reset(pPresentationParameters);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::Present(const RECT* src_rect, const RECT* dst_rect,
                                                       HWND dst_window_override,
                                                       const RGNDATA* dirty_region) {
  // Presents the real device's back buffer; dst_window_override and dirty_region go through even
  // when null.
  return m_pReal->Present(src_rect, dst_rect, dst_window_override, dirty_region);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer,
                                                             D3DBACKBUFFER_TYPE Type,
                                                             IDirect3DSurface9** ppBackBuffer) {
  // The back buffer surface is returned with a reference the caller must release before a Reset
  // can succeed.
  return m_pReal->GetBackBuffer(iSwapChain, iBackBuffer, Type, ppBackBuffer);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetRasterStatus(UINT iSwapChain,
                                                               D3DRASTER_STATUS* pRasterStatus) {
  return m_pReal->GetRasterStatus(iSwapChain, pRasterStatus);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetDialogBoxMode(WINBOOL bEnableDialogs) {
  // Whether dialogs are allowed depends on how the real device was created, so any refusal comes
  // from it.
  return m_pReal->SetDialogBoxMode(bEnableDialogs);
}

void STDMETHODCALLTYPE ForwardingD3dDevice::SetGammaRamp(UINT swapchain_idx, DWORD flags,
                                                         const D3DGAMMARAMP* ramp) {
  // Returns nothing; an unsupported ramp or flag is handled by the real device.
  m_pReal->SetGammaRamp(swapchain_idx, flags, ramp);
}

void STDMETHODCALLTYPE ForwardingD3dDevice::GetGammaRamp(UINT iSwapChain, D3DGAMMARAMP* pRamp) {
  // Fills pRamp from the real device's current ramp.
  m_pReal->GetGammaRamp(iSwapChain, pRamp);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateTexture(UINT Width, UINT Height, UINT Levels,
                                                             DWORD Usage, D3DFORMAT Format,
                                                             D3DPOOL Pool,
                                                             IDirect3DTexture9** ppTexture,
                                                             HANDLE* pSharedHandle) {
  // pSharedHandle goes through as given, null included, and the texture belongs to the real
  // device.
  return m_pReal->CreateTexture(Width, Height, Levels, Usage, Format, Pool, ppTexture,
                                pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateVolumeTexture(
    UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle) {
  // Volume textures follow the same rules as CreateTexture: the real device creates and owns them,
  // and the caller holds the returned reference.
  return m_pReal->CreateVolumeTexture(Width, Height, Depth, Levels, Usage, Format, Pool,
                                      ppVolumeTexture, pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateCubeTexture(
    UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) {
  // The cube texture is created by the real device; EdgeLength and Levels are checked there.
  return m_pReal->CreateCubeTexture(EdgeLength, Levels, Usage, Format, Pool, ppCubeTexture,
                                    pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateVertexBuffer(
    UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer,
    HANDLE* pSharedHandle) {
  // Vertex buffers belong to the real device; the caller holds the returned reference.
  return m_pReal->CreateVertexBuffer(Length, Usage, FVF, Pool, ppVertexBuffer, pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateIndexBuffer(
    UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DIndexBuffer9** ppIndexBuffer,
    HANDLE* pSharedHandle) {
  // Format must be an index format the real device accepts; any other is rejected there.
  return m_pReal->CreateIndexBuffer(Length, Usage, Format, Pool, ppIndexBuffer, pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateRenderTarget(
    UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
    DWORD MultisampleQuality, WINBOOL Lockable, IDirect3DSurface9** ppSurface,
    HANDLE* pSharedHandle) {
  // Multisample settings go through as given, so the real device decides whether the combination
  // is supported.
  return m_pReal->CreateRenderTarget(Width, Height, Format, MultiSample, MultisampleQuality,
                                     Lockable, ppSurface, pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateDepthStencilSurface(
    UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
    DWORD MultisampleQuality, WINBOOL Discard, IDirect3DSurface9** ppSurface,
    HANDLE* pSharedHandle) {
  // Discard is passed through unchanged, and the surface belongs to the real device.
  return m_pReal->CreateDepthStencilSurface(Width, Height, Format, MultiSample, MultisampleQuality,
                                            Discard, ppSurface, pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::UpdateSurface(IDirect3DSurface9* src_surface,
                                                             const RECT* src_rect,
                                                             IDirect3DSurface9* dst_surface,
                                                             const POINT* dst_point) {
  // Both surfaces must come from the real device, because they reach it untouched.
  return m_pReal->UpdateSurface(src_surface, src_rect, dst_surface, dst_point);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::UpdateTexture(
    IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) {
  // Source and destination must be the real device's textures, since no unwrapping happens here.
  return m_pReal->UpdateTexture(pSourceTexture, pDestinationTexture);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetRenderTargetData(
    IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  // Copies from a render target into a system memory surface on the real device.
  return m_pReal->GetRenderTargetData(pRenderTarget, pDestSurface);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetFrontBufferData(UINT iSwapChain,
                                                                  IDirect3DSurface9* pDestSurface) {
  // Reads the real device's front buffer for the given swap chain.
  return m_pReal->GetFrontBufferData(iSwapChain, pDestSurface);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::StretchRect(IDirect3DSurface9* src_surface,
                                                           const RECT* src_rect,
                                                           IDirect3DSurface9* dst_surface,
                                                           const RECT* dst_rect,
                                                           D3DTEXTUREFILTERTYPE filter) {
  // src_rect, dst_rect and filter are checked by the real device; null rectangles mean whole
  // surfaces there.
  return m_pReal->StretchRect(src_surface, src_rect, dst_surface, dst_rect, filter);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::ColorFill(IDirect3DSurface9* surface,
                                                         const RECT* rect, D3DCOLOR color) {
  // A null rect fills the whole surface on the real device.
  return m_pReal->ColorFill(surface, rect, color);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateOffscreenPlainSurface(
    UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool, IDirect3DSurface9** ppSurface,
    HANDLE* pSharedHandle) {
  // The plain surface is created by the real device, in the pool the caller chose.
  return m_pReal->CreateOffscreenPlainSurface(Width, Height, Format, Pool, ppSurface,
                                              pSharedHandle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetRenderTarget(DWORD RenderTargetIndex,
                                                               IDirect3DSurface9* pRenderTarget) {
  // Render target slots are held by the real device, so a later GetRenderTarget returns what it
  // stored.
  return m_pReal->SetRenderTarget(RenderTargetIndex, pRenderTarget);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetRenderTarget(DWORD RenderTargetIndex,
                                                               IDirect3DSurface9** ppRenderTarget) {
  // The surface is returned with a reference the caller must release.
  return m_pReal->GetRenderTarget(RenderTargetIndex, ppRenderTarget);
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
  // A null surface clears the depth stencil binding on the real device.
  return m_pReal->SetDepthStencilSurface(pNewZStencil);
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
  // Returns the real device's depth stencil surface with a reference for the caller.
  return m_pReal->GetDepthStencilSurface(ppZStencilSurface);
}

// Scene pairing is tracked only by the real device; a mismatched call fails there.
HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::BeginScene() { return m_pReal->BeginScene(); }

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::EndScene() { return m_pReal->EndScene(); }

// Rectangles and flags go through unchanged; a rect_count of zero with null rects clears the whole
// target.
HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::Clear(DWORD rect_count, const D3DRECT* rects,
                                                     DWORD flags, D3DCOLOR color, float z,
                                                     DWORD stencil) {
  return m_pReal->Clear(rect_count, rects, flags, color, z, stencil);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetTransform(D3DTRANSFORMSTATETYPE state,
                                                            const D3DMATRIX* matrix) {
  // Transforms are stored by the real device, so GetTransform reads back its copy.
  return m_pReal->SetTransform(state, matrix);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetTransform(D3DTRANSFORMSTATETYPE State,
                                                            D3DMATRIX* pMatrix) {
  return m_pReal->GetTransform(State, pMatrix);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state,
                                                                 const D3DMATRIX* matrix) {
  // The multiplication happens on the real device's stored matrix.
  return m_pReal->MultiplyTransform(state, matrix);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  // The viewport is stored by the real device; GetViewport below reads the same one.
  return m_pReal->SetViewport(viewport);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetViewport(D3DVIEWPORT9* pViewport) {
  return m_pReal->GetViewport(pViewport);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetMaterial(const D3DMATERIAL9* material) {
  // Material and light state lives in the real device, not in the wrapper.
  return m_pReal->SetMaterial(material);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetMaterial(D3DMATERIAL9* pMaterial) {
  return m_pReal->GetMaterial(pMaterial);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
  // An index beyond the lights already set gives the real device a new light there.
  return m_pReal->SetLight(index, light);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetLight(DWORD Index, D3DLIGHT9* arg1) {
  return m_pReal->GetLight(Index, arg1);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::LightEnable(DWORD Index, WINBOOL Enable) {
  // Enabling a light index that was never set is handled by the real device.
  return m_pReal->LightEnable(Index, Enable);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetLightEnable(DWORD Index, WINBOOL* pEnable) {
  return m_pReal->GetLightEnable(Index, pEnable);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetClipPlane(DWORD index, const float* plane) {
  // Clip planes are held by the real device; GetClipPlane reads them back.
  return m_pReal->SetClipPlane(index, plane);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetClipPlane(DWORD Index, float* pPlane) {
  return m_pReal->GetClipPlane(Index, pPlane);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetRenderState(D3DRENDERSTATETYPE State,
                                                              DWORD Value) {
  // Render states are stored by the real device, so GetRenderState returns its value, not a cached
  // copy.
  return m_pReal->SetRenderState(State, Value);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetRenderState(D3DRENDERSTATETYPE State,
                                                              DWORD* pValue) {
  return m_pReal->GetRenderState(State, pValue);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateStateBlock(D3DSTATEBLOCKTYPE Type,
                                                                IDirect3DStateBlock9** ppSB) {
  // The state block records the real device's state and belongs to it.
  return m_pReal->CreateStateBlock(Type, ppSB);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::BeginStateBlock() {
  // Recording starts on the real device; calls through the wrapper until EndStateBlock are
  // recorded there.
  return m_pReal->BeginStateBlock();
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::EndStateBlock(IDirect3DStateBlock9** ppSB) {
  // The recorded block is returned with a reference the caller must release.
  return m_pReal->EndStateBlock(ppSB);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetClipStatus(const D3DCLIPSTATUS9* clip_status) {
  // Clip status is stored by the real device.
  return m_pReal->SetClipStatus(clip_status);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetClipStatus(D3DCLIPSTATUS9* pClipStatus) {
  return m_pReal->GetClipStatus(pClipStatus);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetTexture(DWORD Stage,
                                                          IDirect3DBaseTexture9** ppTexture) {
  // The bound texture comes back with a reference the caller must release; null means nothing is
  // bound to that stage.
  return m_pReal->GetTexture(Stage, ppTexture);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetTexture(DWORD Stage,
                                                          IDirect3DBaseTexture9* pTexture) {
  // A null texture unbinds the stage on the real device.
  return m_pReal->SetTexture(Stage, pTexture);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetTextureStageState(DWORD Stage,
                                                                    D3DTEXTURESTAGESTATETYPE Type,
                                                                    DWORD* pValue) {
  return m_pReal->GetTextureStageState(Stage, Type, pValue);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetTextureStageState(DWORD Stage,
                                                                    D3DTEXTURESTAGESTATETYPE Type,
                                                                    DWORD Value) {
  // Stage states are held by the real device per stage.
  return m_pReal->SetTextureStageState(Stage, Type, Value);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetSamplerState(DWORD Sampler,
                                                               D3DSAMPLERSTATETYPE Type,
                                                               DWORD* pValue) {
  return m_pReal->GetSamplerState(Sampler, Type, pValue);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetSamplerState(DWORD Sampler,
                                                               D3DSAMPLERSTATETYPE Type,
                                                               DWORD Value) {
  // Sampler states are kept by the real device per sampler index.
  return m_pReal->SetSamplerState(Sampler, Type, Value);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::ValidateDevice(DWORD* pNumPasses) {
  // Validation checks the real device's current states, since the wrapper holds none of its own.
  return m_pReal->ValidateDevice(pNumPasses);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetPaletteEntries(UINT palette_idx,
                                                                 const PALETTEENTRY* entries) {
  // Palette state belongs to the real device.
  return m_pReal->SetPaletteEntries(palette_idx, entries);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetPaletteEntries(UINT PaletteNumber,
                                                                 PALETTEENTRY* pEntries) {
  return m_pReal->GetPaletteEntries(PaletteNumber, pEntries);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetCurrentTexturePalette(UINT PaletteNumber) {
  // Selects a palette already set on the real device.
  return m_pReal->SetCurrentTexturePalette(PaletteNumber);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetCurrentTexturePalette(UINT* PaletteNumber) {
  return m_pReal->GetCurrentTexturePalette(PaletteNumber);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetScissorRect(const RECT* rect) {
  // The scissor rect applies only when the real device's scissor render state is on.
  return m_pReal->SetScissorRect(rect);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetScissorRect(RECT* pRect) {
  return m_pReal->GetScissorRect(pRect);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetSoftwareVertexProcessing(WINBOOL bSoftware) {
  // Software vertex processing can only be switched when the real device was created for mixed
  // processing, so a refusal comes from there.
  return m_pReal->SetSoftwareVertexProcessing(bSoftware);
}

WINBOOL STDMETHODCALLTYPE ForwardingD3dDevice::GetSoftwareVertexProcessing() {
  return m_pReal->GetSoftwareVertexProcessing();
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetNPatchMode(float nSegments) {
  // nSegments goes through as a float.
  return m_pReal->SetNPatchMode(nSegments);
}

// Returns the real device's current segment count; nothing is kept here.
float STDMETHODCALLTYPE ForwardingD3dDevice::GetNPatchMode() { return m_pReal->GetNPatchMode(); }

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType,
                                                             UINT StartVertex,
                                                             UINT PrimitiveCount) {
  // Draws with whatever streams, indices and shaders the real device has bound.
  return m_pReal->DrawPrimitive(PrimitiveType, StartVertex, PrimitiveCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawIndexedPrimitive(
    D3DPRIMITIVETYPE arg0, INT BaseVertexIndex, UINT MinVertexIndex, UINT NumVertices,
    UINT startIndex, UINT primCount) {
  // BaseVertexIndex is signed and goes through unchanged, negative values included.
  return m_pReal->DrawIndexedPrimitive(arg0, BaseVertexIndex, MinVertexIndex, NumVertices,
                                       startIndex, primCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type,
                                                               UINT primitive_count,
                                                               const void* data, UINT stride) {
  // data is read during the call from the caller's memory and not kept by the wrapper.
  return m_pReal->DrawPrimitiveUP(primitive_type, primitive_count, data, stride);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawIndexedPrimitiveUP(
    D3DPRIMITIVETYPE primitive_type, UINT min_vertex_idx, UINT vertex_count, UINT primitive_count,
    const void* index_data, D3DFORMAT index_format, const void* data, UINT stride) {
  // index_data and data point into the caller's memory and are used only during the call.
  return m_pReal->DrawIndexedPrimitiveUP(primitive_type, min_vertex_idx, vertex_count,
                                         primitive_count, index_data, index_format, data, stride);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::ProcessVertices(
    UINT SrcStartIndex, UINT DestIndex, UINT VertexCount, IDirect3DVertexBuffer9* pDestBuffer,
    IDirect3DVertexDeclaration9* pVertexDecl, DWORD Flags) {
  // pDestBuffer and pVertexDecl must be the real device's objects, because they reach it
  // untouched.
  return m_pReal->ProcessVertices(SrcStartIndex, DestIndex, VertexCount, pDestBuffer, pVertexDecl,
                                  Flags);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateVertexDeclaration(
    const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
  // The declaration object is created by the real device and owned by the caller's reference.
  return m_pReal->CreateVertexDeclaration(elements, declaration);
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
  // The bound declaration lives in the real device; GetVertexDeclaration returns it with a new
  // reference.
  return m_pReal->SetVertexDeclaration(pDecl);
}

HRESULT STDMETHODCALLTYPE
ForwardingD3dDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
  return m_pReal->GetVertexDeclaration(ppDecl);
}

// Setting an FVF on the real device replaces its bound vertex declaration.
HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetFVF(DWORD FVF) { return m_pReal->SetFVF(FVF); }

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetFVF(DWORD* pFVF) { return m_pReal->GetFVF(pFVF); }

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateVertexShader(const DWORD* byte_code,
                                                                  IDirect3DVertexShader9** shader) {
  // byte_code is handed over as is, and the shader belongs to the real device.
  return m_pReal->CreateVertexShader(byte_code, shader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetVertexShader(IDirect3DVertexShader9* pShader) {
  // A null shader unbinds the vertex shader on the real device.
  return m_pReal->SetVertexShader(pShader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  // The bound shader comes back with a reference the caller must release.
  return m_pReal->GetVertexShader(ppShader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetVertexShaderConstantF(UINT reg_idx,
                                                                        const float* data,
                                                                        UINT count) {
  // count is in four-float registers; range checks happen on the real device.
  return m_pReal->SetVertexShaderConstantF(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetVertexShaderConstantF(UINT StartRegister,
                                                                        float* pConstantData,
                                                                        UINT Vector4fCount) {
  return m_pReal->GetVertexShaderConstantF(StartRegister, pConstantData, Vector4fCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetVertexShaderConstantI(UINT reg_idx,
                                                                        const int* data,
                                                                        UINT count) {
  // Integer constants are counted in four-int registers, checked by the real device.
  return m_pReal->SetVertexShaderConstantI(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetVertexShaderConstantI(UINT StartRegister,
                                                                        int* pConstantData,
                                                                        UINT Vector4iCount) {
  return m_pReal->GetVertexShaderConstantI(StartRegister, pConstantData, Vector4iCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetVertexShaderConstantB(UINT reg_idx,
                                                                        const WINBOOL* data,
                                                                        UINT count) {
  // Boolean constants are one value per register.
  return m_pReal->SetVertexShaderConstantB(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetVertexShaderConstantB(UINT StartRegister,
                                                                        WINBOOL* pConstantData,
                                                                        UINT BoolCount) {
  return m_pReal->GetVertexShaderConstantB(StartRegister, pConstantData, BoolCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetStreamSource(UINT StreamNumber,
                                                               IDirect3DVertexBuffer9* pStreamData,
                                                               UINT OffsetInBytes, UINT Stride) {
  // The vertex buffer must belong to the real device; the stream binding is stored there.
  return m_pReal->SetStreamSource(StreamNumber, pStreamData, OffsetInBytes, Stride);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetStreamSource(
    UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* OffsetInBytes, UINT* pStride) {
  // The returned buffer carries a reference the caller must release.
  return m_pReal->GetStreamSource(StreamNumber, ppStreamData, OffsetInBytes, pStride);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetStreamSourceFreq(UINT StreamNumber,
                                                                   UINT Divider) {
  // Instancing dividers are held per stream by the real device.
  return m_pReal->SetStreamSourceFreq(StreamNumber, Divider);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetStreamSourceFreq(UINT StreamNumber,
                                                                   UINT* Divider) {
  return m_pReal->GetStreamSourceFreq(StreamNumber, Divider);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  // A null buffer unbinds the indices on the real device.
  return m_pReal->SetIndices(pIndexData);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
  // The bound index buffer comes back with a reference the caller must release.
  return m_pReal->GetIndices(ppIndexData);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreatePixelShader(const DWORD* byte_code,
                                                                 IDirect3DPixelShader9** shader) {
  // byte_code is handed over as is, and the pixel shader belongs to the real device.
  return m_pReal->CreatePixelShader(byte_code, shader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetPixelShader(IDirect3DPixelShader9* pShader) {
  // A null shader unbinds the pixel shader on the real device.
  return m_pReal->SetPixelShader(pShader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  // The bound shader comes back with a reference the caller must release.
  return m_pReal->GetPixelShader(ppShader);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetPixelShaderConstantF(UINT reg_idx,
                                                                       const float* data,
                                                                       UINT count) {
  // count is in four-float registers; range checks happen on the real device.
  return m_pReal->SetPixelShaderConstantF(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetPixelShaderConstantF(UINT StartRegister,
                                                                       float* pConstantData,
                                                                       UINT Vector4fCount) {
  return m_pReal->GetPixelShaderConstantF(StartRegister, pConstantData, Vector4fCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetPixelShaderConstantI(UINT reg_idx,
                                                                       const int* data,
                                                                       UINT count) {
  // Integer constants are counted in four-int registers, checked by the real device.
  return m_pReal->SetPixelShaderConstantI(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetPixelShaderConstantI(UINT StartRegister,
                                                                       int* pConstantData,
                                                                       UINT Vector4iCount) {
  return m_pReal->GetPixelShaderConstantI(StartRegister, pConstantData, Vector4iCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::SetPixelShaderConstantB(UINT reg_idx,
                                                                       const WINBOOL* data,
                                                                       UINT count) {
  // Boolean constants are one value per register.
  return m_pReal->SetPixelShaderConstantB(reg_idx, data, count);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::GetPixelShaderConstantB(UINT StartRegister,
                                                                       WINBOOL* pConstantData,
                                                                       UINT BoolCount) {
  return m_pReal->GetPixelShaderConstantB(StartRegister, pConstantData, BoolCount);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawRectPatch(UINT handle,
                                                             const float* segment_count,
                                                             const D3DRECTPATCH_INFO* patch_info) {
  // Patch handles are kept by the real device, so DeletePatch below frees its cached patch.
  return m_pReal->DrawRectPatch(handle, segment_count, patch_info);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DrawTriPatch(UINT handle, const float* segment_count,
                                                            const D3DTRIPATCH_INFO* patch_info) {
  // Triangle patches share the same handle space on the real device.
  return m_pReal->DrawTriPatch(handle, segment_count, patch_info);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::DeletePatch(UINT Handle) {
  // Frees a cached patch on the real device.
  return m_pReal->DeletePatch(Handle);
}

HRESULT STDMETHODCALLTYPE ForwardingD3dDevice::CreateQuery(D3DQUERYTYPE Type,
                                                           IDirect3DQuery9** ppQuery) {
  // A null ppQuery asks the real device only whether the query type is supported, so that check
  // behaves the same through the wrapper.
  return m_pReal->CreateQuery(Type, ppQuery);
}
