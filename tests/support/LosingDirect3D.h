// Puts a LosingD3dRuntime in place of the system's Direct3D 9 runtime for the
// Windows drawing device, as long as it lives: devices created meanwhile
// come wrapped in a LosingD3dDevice the test can tell to be lost.
#pragma once

#include "support/LosingD3dRuntime.h"

class LosingDirect3D {
 public:
  LosingDirect3D();
  ~LosingDirect3D();  // the system's runtime again; destroy the devices first
  LosingDirect3D(const LosingDirect3D&) = delete;
  LosingDirect3D& operator=(const LosingDirect3D&) = delete;

  // False when the system's runtime could not be made.
  bool Ready() const { return m_pRuntime != nullptr; }
  // The device created last, else null.
  LosingD3dDevice* LastDevice() const { return m_pRuntime ? m_pRuntime->LastDevice() : nullptr; }

 private:
  LosingD3dRuntime* m_pRuntime = nullptr;
};
