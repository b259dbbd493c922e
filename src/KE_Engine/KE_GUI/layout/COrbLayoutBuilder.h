// Builds a window and its children from a layout template of its manager
// (COrbWnd::CreateFromLayout): the template's class must match the window,
// children are made by class name through the class registry, image sets come
// from the template's parts, and the top-level window is placed on the real
// root by its anchor bits.
#pragma once

#include <cstdint>
#include <vector>

#include "KE_GUI/core/OrbTypes.h"

namespace OrbGui {

class COrbWnd;
class CLayoutEntry;

// Anchor bits of a layout window.
enum ELayoutAnchor : uint32_t {
  ANCHOR_LEFT = 1,
  ANCHOR_RIGHT = 2,
  ANCHOR_TOP = 4,
  ANCHOR_BOTTOM = 8,
};

class COrbLayoutBuilder {
 public:
  // Builds wnd from the template szLayoutName under pParent. A non-zero
  // width-and-height pair replaces the template's size, a non-zero x-and-y
  // pair its position. Returns 0, or -1 with the window left uncreated.
  static int Build(COrbWnd& wnd, const char* szLayoutName, COrbWnd* pParent, int nWidth,
                   int nHeight, int x, int y);

  // Where a window of design position (x, y) and size (w, h) goes on a root
  // whose current rectangle is rcRoot, by its anchor bits.
  static OrbRect PlaceByAnchor(const OrbRect& rcRoot, uint32_t uAnchor, int x, int y, int w,
                               int h);

 private:
  struct CSizeOverride {
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool IsSet() const { return m_nWidth != 0 && m_nHeight != 0; }
  };

  static void ApplyRecord(COrbWnd& wnd, const CLayoutEntry& entry, const char* szName);
  static void ApplyParts(COrbWnd& wnd, const CLayoutEntry& entry, const CSizeOverride& size);
  static void CreateChildren(COrbWnd& wnd, const CLayoutEntry& entry, const CSizeOverride& size,
                             std::vector<std::pair<COrbWnd*, const CLayoutEntry*>>& vecCreated);
  static COrbWnd* Instantiate(const CLayoutEntry& child);
  static bool HasDecorateChild(const CLayoutEntry& entry);
  static void ApplyHitMask(COrbWnd& wnd);
};

}  // namespace OrbGui
