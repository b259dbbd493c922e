// A Direct3D 9 runtime that hands every call to the system's, except that
// the devices it creates come wrapped in a LosingD3dDevice the test can tell
// to be lost. Handed to the Windows drawing device through its maker of the
// runtime (platform/win32/render_device_win32.h).
#pragma once

#include <d3d9.h>

#include "support/LosingD3dDevice.h"

// Implements IDirect3D9 by delegating to a held real runtime. Instances are counted and freed
// through AddRef and Release, not by delete from outside.
class LosingD3dRuntime : public IDirect3D9 {
 public:
  // Takes over one reference to the real runtime.
  explicit LosingD3dRuntime(IDirect3D9* pReal);
  // Runs from Release when the count reaches zero, releasing the last device and then the real
  // runtime.
  virtual ~LosingD3dRuntime();
  // Copying would duplicate the held runtime and device pointers, so both would be released twice.
  LosingD3dRuntime(const LosingD3dRuntime&) = delete;
  LosingD3dRuntime& operator=(const LosingD3dRuntime&) = delete;

  // The device created last (kept alive while the runtime lives), else null.
  LosingD3dDevice* LastDevice() const { return m_pLastDevice; }

  // QueryInterface answers IUnknown and IDirect3D9 with this same object and adds a reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // From here to GetAdapterMonitor, each method returns what the same call on m_pReal returns.
  HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void* pInitializeFunction) override;
  UINT STDMETHODCALLTYPE GetAdapterCount() override;
  HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                                 D3DADAPTER_IDENTIFIER9* pIdentifier) override;
  UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
  HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode,
                                             D3DDISPLAYMODE* pMode) override;
  HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT iAdapter, D3DDEVTYPE DevType,
                                            D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
                                            WINBOOL bWindowed) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
                                              D3DFORMAT AdapterFormat, DWORD Usage,
                                              D3DRESOURCETYPE RType,
                                              D3DFORMAT CheckFormat) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType,
                                                       D3DFORMAT SurfaceFormat, WINBOOL Windowed,
                                                       D3DMULTISAMPLE_TYPE MultiSampleType,
                                                       DWORD* pQualityLevels) override;
  HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                   D3DFORMAT AdapterFormat,
                                                   D3DFORMAT RenderTargetFormat,
                                                   D3DFORMAT DepthStencilFormat) override;
  HRESULT STDMETHODCALLTYPE CheckDeviceFormatConversion(UINT Adapter, D3DDEVTYPE DeviceType,
                                                        D3DFORMAT SourceFormat,
                                                        D3DFORMAT TargetFormat) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType,
                                          D3DCAPS9* pCaps) override;
  HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT Adapter) override;
  // The only method not passed straight through: it wraps each device created in a
  // LosingD3dDevice.
  HRESULT STDMETHODCALLTYPE
  CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
               D3DPRESENT_PARAMETERS* pPresentationParameters,
               struct IDirect3DDevice9** ppReturnedDeviceInterface) override;

 private:
  // The system runtime that every call is forwarded to. This object owns one reference to it and
  // releases it in its destructor.
  IDirect3D9* m_pReal;
  // Starts at 1 for the creator's reference, so a fresh runtime needs one Release and no AddRef.
  // QueryInterface and each AddRef raise it.
  ULONG m_nRefs = 1;
  // The newest wrapper from a successful CreateDevice, holding one reference of the runtime's own.
  // Null until then.
  LosingD3dDevice* m_pLastDevice = nullptr;
};
