/*
 * Creates the system's Direct3D 9 runtime and wraps it. The installed maker adds a reference per
 * call, and destruction removes the maker before releasing this object's own reference.
 */
#include "support/LosingDirect3D.h"

#include "platform/win32/render_device_win32.h"

LosingDirect3D::LosingDirect3D() {
  IDirect3D9* pSystem = ::Direct3DCreate9(D3D_SDK_VERSION);
  if (!pSystem) return;
  m_pRuntime = new LosingD3dRuntime(pSystem);
  LosingD3dRuntime* pRuntime = m_pRuntime;
  platform::SetDirect3DMaker([pRuntime] {
    pRuntime->AddRef();
    return static_cast<IDirect3D9*>(pRuntime);
  });
}

LosingDirect3D::~LosingDirect3D() {
  if (!m_pRuntime) return;
  platform::SetDirect3DMaker(nullptr);
  m_pRuntime->Release();
}
