// A window's drag handler: begin, move, end. The base tells the window
// (OnDragBegin, OnDragEnd) and moves nothing.
#pragma once

#include <cstdint>

#include "KE_GUI/core/OrbTypes.h"

namespace OrbGui {

class COrbWnd;

class CDragHandler {
 public:
  explicit CDragHandler(COrbWnd* pWnd) : m_pWnd(pWnd) {}
  virtual ~CDragHandler() = default;
  virtual void Begin();
  // pt: the mouse in root pixels.
  virtual void Move(const OrbPoint& pt);
  // pt: the mouse in root pixels; wParam of the release.
  virtual void End(const OrbPoint& pt, uintptr_t wParam);

  COrbWnd* GetWnd() const { return m_pWnd; }

 protected:
  COrbWnd* m_pWnd;
};

}  // namespace OrbGui
