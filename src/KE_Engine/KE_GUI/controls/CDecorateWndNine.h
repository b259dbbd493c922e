// The nine-grid decoration: four corners at their natural size, the top and
// bottom edges stretched across between them, the left and right edges down,
// the centre both ways. Piece files, appended to the image base path:
// 左上 上 右上 / 左 中 右 / 左下 下 右下 (".tga").
#pragma once

#include "KE_GUI/controls/IDecorateWndType.h"

namespace OrbGui {

class CDecorateWndNine : public IDecorateWndType {
 public:
  static const char* const kPieceFiles[9];
  const char* GetTypeName() const override { return "nine"; }
  void BuildImageSet(CImageSet& set, const std::string& strImageBase, int nWidth,
                     int nHeight) const override;

  // Where each of the nine pieces goes inside a window of nWidth x nHeight,
  // given the pieces' natural sizes; rectangles relative to the window.
  static void CellRects(const int nPieceWidth[9], const int nPieceHeight[9], int nWidth,
                        int nHeight, OrbRect rcCells[9]);
};

}  // namespace OrbGui
