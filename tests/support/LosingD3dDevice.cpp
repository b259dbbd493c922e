/*
 * Wraps a real Direct3D 9 device and fakes its loss. Lose puts it in kLost, TestCooperativeLevel
 * moves it on to kNotReset after the set number of checks, and only a successful Reset brings it
 * back to kWorking. While it is not working, presents and scene starts fail and are counted, draws
 * and clears report success without reaching the real device, and readback fails. Counters let a
 * test see how many resets were attempted and refused.
 */
#include "support/LosingD3dDevice.h"

LosingD3dDevice::LosingD3dDevice(IDirect3DDevice9* pReal) : ForwardingD3dDevice(pReal) {}

void LosingD3dDevice::Lose(int nLostChecks) {
  m_eState = State::kLost;
  m_nLostChecksLeft = nLostChecks;
}

void LosingD3dDevice::FailResets(int nResets) { m_nResetsToFail = nResets; }

HRESULT STDMETHODCALLTYPE LosingD3dDevice::TestCooperativeLevel() {
  switch (m_eState) {
    case State::kWorking:
      return Real()->TestCooperativeLevel();
    case State::kLost:
      // Lose(2) makes the next two checks return D3DERR_DEVICELOST and the third switch to
      // kNotReset; Lose(0) goes straight there on the first check.
      if (m_nLostChecksLeft > 0) {
        --m_nLostChecksLeft;
        return D3DERR_DEVICELOST;
      }
      m_eState = State::kNotReset;
      return D3DERR_DEVICENOTRESET;
    case State::kNotReset:
      return D3DERR_DEVICENOTRESET;
  }
  return E_FAIL;
}

std::string LosingD3dDevice::WhatBlocksReset() {
  if (m_bInScene) return "a scene is open";
  IDirect3DSurface9* pTarget = nullptr;
  IDirect3DSurface9* pBackBuffer = nullptr;
  std::string strWhy;
  if (SUCCEEDED(Real()->GetRenderTarget(0, &pTarget)) &&
      SUCCEEDED(Real()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer)) &&
      pTarget != pBackBuffer)
    strWhy = "a target texture is still the render target";
  if (pTarget) pTarget->Release();
  if (pBackBuffer) pBackBuffer->Release();
  if (!strWhy.empty()) return strWhy;
  IDirect3DBaseTexture9* pBound = nullptr;
  if (SUCCEEDED(Real()->GetTexture(0, &pBound)) && pBound) {
    D3DSURFACE_DESC desc{};
    // Only a plain texture of the default pool on stage 0 counts; other texture types and pools
    // pass.
    if (pBound->GetType() == D3DRTYPE_TEXTURE &&
        SUCCEEDED(static_cast<IDirect3DTexture9*>(pBound)->GetLevelDesc(0, &desc)) &&
        desc.Pool == D3DPOOL_DEFAULT)
      strWhy = "a target texture is still bound to stage 0";
    pBound->Release();
  }
  return strWhy;
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  // Every call is counted, including those failed on purpose or refused.
  ++m_nResets;
  if (m_nResetsToFail > 0) {
    --m_nResetsToFail;
    return D3DERR_DEVICELOST;
  }
  m_strRefusal = WhatBlocksReset();
  // Refusals here never reach the real device and leave the state as it was.
  if (!m_strRefusal.empty()) {
    ++m_nRefused;
    return D3DERR_INVALIDCALL;
  }
  // The real device refuses while a default-pool object is still alive.
  const HRESULT hr = Real()->Reset(pPresentationParameters);
  if (FAILED(hr)) {
    ++m_nRefused;
    m_strRefusal = "the real device refused (a default-pool object still alive)";
    return hr;
  }
  m_eState = State::kWorking;
  // Fills the back buffer with kAfterReset, so a caller that presents before redrawing shows that
  // colour.
  Real()->Clear(0, nullptr, D3DCLEAR_TARGET, kAfterReset, 1.0f, 0);
  return hr;
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::Present(const RECT* src_rect, const RECT* dst_rect,
                                                   HWND dst_window_override,
                                                   const RGNDATA* dirty_region) {
  if (Working()) return Real()->Present(src_rect, dst_rect, dst_window_override, dirty_region);
  // kNotReset is refused too, since Working() holds only in kWorking.
  ++m_nCallsWhileLost;
  return D3DERR_DEVICELOST;
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::BeginScene() {
  if (!Working()) {
    ++m_nCallsWhileLost;
    return D3DERR_DEVICELOST;
  }
  const HRESULT hr = Real()->BeginScene();
  if (SUCCEEDED(hr)) m_bInScene = true;
  return hr;
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::EndScene() {
  // An unmatched EndScene is rejected without reaching the real device. An open scene can still be
  // ended while the device is lost, which removes that block on a reset.
  if (!m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = false;
  return Real()->EndScene();
}

// What is drawn on a lost device goes nowhere, and the system says so by
// nothing: the calls succeed.
HRESULT STDMETHODCALLTYPE LosingD3dDevice::Clear(DWORD rect_count, const D3DRECT* rects,
                                                 DWORD flags, D3DCOLOR color, float z,
                                                 DWORD stencil) {
  if (!Working()) return D3D_OK;
  return Real()->Clear(rect_count, rects, flags, color, z, stencil);
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type,
                                                           UINT primitive_count, const void* data,
                                                           UINT stride) {
  if (!Working()) return D3D_OK;
  return Real()->DrawPrimitiveUP(primitive_type, primitive_count, data, stride);
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::DrawIndexedPrimitiveUP(
    D3DPRIMITIVETYPE primitive_type, UINT min_vertex_idx, UINT vertex_count, UINT primitive_count,
    const void* index_data, D3DFORMAT index_format, const void* data, UINT stride) {
  if (!Working()) return D3D_OK;
  return Real()->DrawIndexedPrimitiveUP(primitive_type, min_vertex_idx, vertex_count,
                                        primitive_count, index_data, index_format, data, stride);
}

HRESULT STDMETHODCALLTYPE LosingD3dDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                               IDirect3DSurface9* pDestSurface) {
  // Unlike Present, this refusal is not counted in CallsWhileLost.
  if (!Working()) return D3DERR_DEVICELOST;
  return Real()->GetRenderTargetData(pRenderTarget, pDestSurface);
}
