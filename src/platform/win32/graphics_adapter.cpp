#include "platform/graphics_adapter.h"

#include <d3d9.h>

namespace platform {

// The description of the Direct3D 9 adapter 0, as the system's driver names it
// (code page of the system, GBK on a Chinese system).
std::string GetGraphicsAdapterDescription() {
  IDirect3D9* d3d = ::Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return std::string();
  D3DADAPTER_IDENTIFIER9 identifier{};
  std::string description;
  if (SUCCEEDED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
    description = identifier.Description;
  d3d->Release();
  return description;
}

// The drawing device is Direct3D here: there is no OpenGL context to ask.
std::string GetOpenGLRendererString() { return std::string(); }

}  // namespace platform
