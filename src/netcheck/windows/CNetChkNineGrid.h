// The nine-piece frame of the message box and the tooltips: corners keep
// their size, the edges stretch along one direction and the middle fills the
// rest. The pieces come from a window's image set, in the order top-left,
// top, top-right, left, middle, right, bottom-left, bottom, bottom-right.
#pragma once

#include <array>
#include <string>

#include "KE_GUI/core/COrbWnd.h"

class INetChkToolHost;

class CNetChkNineGrid {
 public:
  enum Piece : int {
    kTopLeft = 0,
    kTop,
    kTopRight,
    kLeft,
    kMiddle,
    kRight,
    kBottomLeft,
    kBottom,
    kBottomRight,
    kPieceCount
  };
  using SourceRects = std::array<OrbGui::OrbRectF, kPieceCount>;
  using DestRects = std::array<OrbGui::OrbRect, kPieceCount>;

  // Destination rectangles relative to a box of nWidth x nHeight, from the
  // sizes of the pieces' source rectangles.
  static DestRects Layout(int nWidth, int nHeight, const SourceRects& rcSources);

  // Fills pieces 0..8 of the set: the picture named by each key's message
  // text, its source rectangle, offset 0, 0, colour opaque white.
  static void Fill(OrbGui::CImageSet& set, const INetChkToolHost& host,
                   const std::array<const char*, kPieceCount>& szKeys, const SourceRects& rcSources);

  // Draws the set's nine pieces around the window; nothing when the set has
  // fewer than nine pieces.
  static void Draw(OrbGui::COrbWnd& wnd, OrbGui::CImageSet& set);
};
