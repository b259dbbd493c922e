/*
 * Wraps the system's Direct3D 9 runtime behind a reference-counted IDirect3D9 of its own. Every
 * query and check is passed straight to the held runtime. Only CreateDevice differs: it hands back
 * a LosingD3dDevice built around the real device instead of the device itself. The runtime keeps
 * its own reference to the device it made last and replaces it on each successful creation, so a
 * test can reach that device through LastDevice while the runtime lives. When the count reaches
 * zero, both that device and the real runtime are released.
 */
#include "support/LosingD3dRuntime.h"

LosingD3dRuntime::LosingD3dRuntime(IDirect3D9* pReal) : m_pReal(pReal) {}

// Releases the hold on the last wrapped device first, then the real runtime reference taken over
// in the constructor. It runs only through Release, when the count drops to zero.
LosingD3dRuntime::~LosingD3dRuntime() {
  if (m_pLastDevice) m_pLastDevice->Release();
  m_pReal->Release();
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  // Only the two interfaces this class implements are answered, both with the same pointer. Any
  // other IID clears *ppvObject and gets E_NOINTERFACE.
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDirect3D9)) {
    *ppvObject = static_cast<IDirect3D9*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE LosingD3dRuntime::AddRef() { return ++m_nRefs; }

ULONG STDMETHODCALLTYPE LosingD3dRuntime::Release() {
  // The new count is kept in a local, so the return after delete this reads no member of the freed
  // object. For example, a count of 1 becomes 0, the object is deleted and 0 is returned.
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0) delete this;
  return nRefs;
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CreateDevice(
    UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
    D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) {
  // A null out-pointer fails before the real runtime is asked, so no real device is created that
  // nobody would hold.
  if (!ppReturnedDeviceInterface) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* pReal = nullptr;
  const HRESULT hr = m_pReal->CreateDevice(Adapter, DeviceType, hFocusWindow, BehaviorFlags,
                                           pPresentationParameters, &pReal);
  // On failure the real runtime's code is returned unchanged, *ppReturnedDeviceInterface is not
  // written and the previous last device stays.
  if (FAILED(hr)) return hr;
  // The previous wrapper loses only the runtime's hold. A caller still holding it keeps it alive,
  // but LastDevice now names the new one.
  if (m_pLastDevice) m_pLastDevice->Release();
  m_pLastDevice = new LosingD3dDevice(pReal);
  // Besides the hold kept in m_pLastDevice, this AddRef gives the caller a reference of its own,
  // which the caller must release.
  m_pLastDevice->AddRef();
  *ppReturnedDeviceInterface = m_pLastDevice;
  return hr;
}

// ---- every other call goes to the real runtime unchanged ---------------------

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::RegisterSoftwareDevice(void* pInitializeFunction) {
  return m_pReal->RegisterSoftwareDevice(pInitializeFunction);
}

UINT STDMETHODCALLTYPE LosingD3dRuntime::GetAdapterCount() { return m_pReal->GetAdapterCount(); }

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::GetAdapterIdentifier(
    UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) {
  return m_pReal->GetAdapterIdentifier(Adapter, Flags, pIdentifier);
}

UINT STDMETHODCALLTYPE LosingD3dRuntime::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
  return m_pReal->GetAdapterModeCount(Adapter, Format);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::EnumAdapterModes(UINT Adapter, D3DFORMAT Format,
                                                             UINT Mode, D3DDISPLAYMODE* pMode) {
  return m_pReal->EnumAdapterModes(Adapter, Format, Mode, pMode);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::GetAdapterDisplayMode(UINT Adapter,
                                                                  D3DDISPLAYMODE* pMode) {
  return m_pReal->GetAdapterDisplayMode(Adapter, pMode);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CheckDeviceType(UINT iAdapter, D3DDEVTYPE DevType,
                                                            D3DFORMAT DisplayFormat,
                                                            D3DFORMAT BackBufferFormat,
                                                            WINBOOL bWindowed) {
  return m_pReal->CheckDeviceType(iAdapter, DevType, DisplayFormat, BackBufferFormat, bWindowed);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
                                                              D3DFORMAT AdapterFormat, DWORD Usage,
                                                              D3DRESOURCETYPE RType,
                                                              D3DFORMAT CheckFormat) {
  return m_pReal->CheckDeviceFormat(Adapter, DeviceType, AdapterFormat, Usage, RType, CheckFormat);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CheckDeviceMultiSampleType(
    UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, WINBOOL Windowed,
    D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
  return m_pReal->CheckDeviceMultiSampleType(Adapter, DeviceType, SurfaceFormat, Windowed,
                                             MultiSampleType, pQualityLevels);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CheckDepthStencilMatch(UINT Adapter,
                                                                   D3DDEVTYPE DeviceType,
                                                                   D3DFORMAT AdapterFormat,
                                                                   D3DFORMAT RenderTargetFormat,
                                                                   D3DFORMAT DepthStencilFormat) {
  return m_pReal->CheckDepthStencilMatch(Adapter, DeviceType, AdapterFormat, RenderTargetFormat,
                                         DepthStencilFormat);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::CheckDeviceFormatConversion(UINT Adapter,
                                                                        D3DDEVTYPE DeviceType,
                                                                        D3DFORMAT SourceFormat,
                                                                        D3DFORMAT TargetFormat) {
  return m_pReal->CheckDeviceFormatConversion(Adapter, DeviceType, SourceFormat, TargetFormat);
}

HRESULT STDMETHODCALLTYPE LosingD3dRuntime::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType,
                                                          D3DCAPS9* pCaps) {
  return m_pReal->GetDeviceCaps(Adapter, DeviceType, pCaps);
}

HMONITOR STDMETHODCALLTYPE LosingD3dRuntime::GetAdapterMonitor(UINT Adapter) {
  return m_pReal->GetAdapterMonitor(Adapter);
}
