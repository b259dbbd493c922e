// The parsed form of a layout file (".auc"): one window record with its parts,
// and its children in byte-wise ascending name order. A window built from a
// layout keeps a pointer to its template, so templates live as long as the
// manager that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OrbGui {

// One image piece of an image set: texture, source rectangle in texels
// (truncated to integers when the file is read), where it is drawn inside the
// part, its tint and its draw mode.
struct CLayoutPiece {
  std::string m_strTexture;
  int32_t m_nSource[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  uint32_t m_uColour = 0;  // 0xFF000000 also marks the piece as the hit area
  uint32_t m_uMode = 0;
};

// One image set of a part, with the text and outline colours of its index.
struct CLayoutItem {
  uint32_t m_uSetIndex = 0;
  uint32_t m_uTextColour = 0;
  uint32_t m_uEdgeColour = 0;
  std::vector<CLayoutPiece> m_vecPieces;
};

// A part of the window: part 1 is the window itself; further parts are the
// sub-windows of composite controls, with a rectangle relative to the
// window's parent (stored only for parts 2 and up).
struct CLayoutPart {
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  std::vector<CLayoutItem> m_vecItems;
};

// The fixed image set indices a layout may address.
enum ELayoutSetIndex : uint32_t {
  LAYOUT_SET_EXTRA = 0,
  LAYOUT_SET_FRAME = 1,
  LAYOUT_SET_NORMAL = 2,
  LAYOUT_SET_DISABLED = 3,
  LAYOUT_SET_HOVER = 4,
  LAYOUT_SET_PRESSED = 5,
  LAYOUT_SET_UNCHECKED_NORMAL = 6,
  LAYOUT_SET_UNCHECKED_DISABLED = 7,
  LAYOUT_SET_UNCHECKED_HOVER = 8,
  LAYOUT_SET_UNCHECKED_PRESSED = 9,
  LAYOUT_SET_BAR = 10,
  LAYOUT_SET_OVERLAY = 15,
};

// The sound slots of a window.
enum ELayoutSound { LAYOUT_SOUND_PRESS = 0, LAYOUT_SOUND_SHOW = 1, LAYOUT_SOUND_HIDE = 2 };

extern const char* const LAYOUT_CLASS_DECORATE;    // "CDecorateWnd"
extern const char* const LAYOUT_CLASS_MIDDLEWARE;  // "COrbMiddlewareWnd"

class CLayoutEntry {
 public:
  // The name of this entry among its parent's children (empty for the
  // top-level window, whose name is the layout name).
  std::string m_strChildName;

  std::string m_strClassName;
  std::string m_strText;
  uint32_t m_uStyle = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  uint32_t m_uId = 0xFFFFFFFF;
  std::string m_strFontName;
  uint32_t m_uFontSize = 0;
  float m_fTextParamA = 0.0f;
  float m_fTextParamB = 0.0f;
  uint32_t m_uAnchor = 0;
  std::string m_strExtraText;
  std::string m_strInstanceClass;
  std::string m_strInitParam;
  std::string m_strSoundNames[3];
  std::string m_strDecorateType;   // only for CDecorateWnd
  std::string m_strDecorateImage;  // only for CDecorateWnd

  std::vector<CLayoutPart> m_vecParts;
  // Sorted by m_strChildName, byte-wise ascending; names are unique.
  std::vector<CLayoutEntry> m_vecChildren;

  bool IsDecorate() const;
  bool IsMiddleware() const;
  // The child of that name, or null.
  const CLayoutEntry* FindChild(const std::string& strName) const;
  // Puts a child in name order; a child of the same name is replaced.
  CLayoutEntry& AddChild(CLayoutEntry&& child);
};

}  // namespace OrbGui
