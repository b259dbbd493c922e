// A Direct3D 9 device that can be told to be lost, as the system loses a
// device (another program takes the display, the screen is locked): it
// stands between the drawing device and the real device and answers the calls
// a lost device answers differently, until the device is reset. Wine cannot
// be made to lose a windowed device, so the Windows drawing tests lose it
// through this one.
//
// Resets reach the real device, which refuses them while anything of the
// default pool is alive; this device also refuses a reset with a scene open
// or with a default-pool texture still bound (as render target or on a
// stage), which the system may refuse where Wine lets it pass.
#pragma once

#include <d3d9.h>

#include <string>

#include "support/ForwardingD3dDevice.h"

class LosingD3dDevice : public ForwardingD3dDevice {
 public:
  // The colour the back buffer has after a reset: the system leaves its
  // contents undefined, this device makes them plainly wrong.
  static constexpr D3DCOLOR kAfterReset = 0xFFFF00FFu;

  // What the device answers.
  enum class State {
    kWorking,   // everything goes to the real device
    kLost,      // cooperative level: D3DERR_DEVICELOST
    kNotReset,  // cooperative level: D3DERR_DEVICENOTRESET, until a reset succeeds
  };

  explicit LosingD3dDevice(IDirect3DDevice9* pReal);

  // From now on the device is lost: drawing does nothing, presenting and
  // beginning a scene answer D3DERR_DEVICELOST, reading a target back fails;
  // the cooperative level is D3DERR_DEVICELOST for the next nLostChecks
  // asks, then D3DERR_DEVICENOTRESET.
  void Lose(int nLostChecks);
  // The next nResets resets fail with D3DERR_DEVICELOST (the device was lost
  // again meanwhile) without reaching the real device.
  void FailResets(int nResets);

  State GetState() const { return m_eState; }
  int Resets() const { return m_nResets; }          // every call of Reset
  int RefusedResets() const { return m_nRefused; }  // refused for what was alive or open
  const std::string& LastRefusal() const { return m_strRefusal; }
  int CallsWhileLost() const { return m_nCallsWhileLost; }  // presents and scenes refused

  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
  HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT STDMETHODCALLTYPE Present(const RECT* src_rect, const RECT* dst_rect,
                                    HWND dst_window_override, const RGNDATA* dirty_region) override;
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD rect_count, const D3DRECT* rects, DWORD flags,
                                  D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitive_type, UINT primitive_count,
                                            const void* data, UINT stride) override;
  HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitive_type,
                                                   UINT min_vertex_idx, UINT vertex_count,
                                                   UINT primitive_count, const void* index_data,
                                                   D3DFORMAT index_format, const void* data,
                                                   UINT stride) override;
  HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                IDirect3DSurface9* pDestSurface) override;

 private:
  bool Working() const { return m_eState == State::kWorking; }
  // Why a reset must be refused now; empty when nothing stands in its way.
  std::string WhatBlocksReset();

  State m_eState = State::kWorking;
  int m_nLostChecksLeft = 0;
  int m_nResetsToFail = 0;
  int m_nResets = 0;
  int m_nRefused = 0;
  int m_nCallsWhileLost = 0;
  bool m_bInScene = false;  // a scene is open on the real device
  std::string m_strRefusal;
};
