#include "KE_GUI/controls/CDecorateWndNine.h"

#include <algorithm>

#include "KE_GUI/core/COrbDraw.h"

namespace OrbGui {

const char* const CDecorateWndNine::kPieceFiles[9] = {
    "左上.tga", "上.tga", "右上.tga", "左.tga", "中.tga", "右.tga", "左下.tga", "下.tga", "右下.tga",
};

void DecoratePieceSize(CImagePiece& piece, int& nWidth, int& nHeight) {
  nWidth = nHeight = 0;
  if (CKERenderer_Texture* pTexture = piece.GetTexture())
    COrbDraw::GetTextureSize(pTexture, nWidth, nHeight);
}

void CDecorateWndNine::CellRects(const int w[9], const int h[9], int nWidth, int nHeight,
                                 OrbRect rcCells[9]) {
  const int nLeft = std::max(w[0], w[6]), nRight = std::max(w[2], w[8]);
  const int nTop = std::max(h[0], h[2]), nBottom = std::max(h[6], h[8]);
  const int col[4] = {0, nLeft, std::max(nLeft, nWidth - nRight), nWidth};
  const int row[4] = {0, nTop, std::max(nTop, nHeight - nBottom), nHeight};
  for (int i = 0; i < 9; ++i) {
    const int c = i % 3, r = i / 3;
    // Corners and edges keep their natural size across the edge they lie on.
    const int nCellW = c == 1 ? col[2] - col[1] : w[i];
    const int nCellH = r == 1 ? row[2] - row[1] : h[i];
    const int x = c == 2 ? col[3] - nCellW : col[c];
    const int y = r == 2 ? row[3] - nCellH : row[r];
    rcCells[i] = {x, y, x + nCellW, y + nCellH};
  }
}

// Each piece is stretched to its cell by drawing a source as large as the
// cell (the texture repeats or stretches by the piece's draw mode).
void CDecorateWndNine::BuildImageSet(CImageSet& set, const std::string& strImageBase, int nWidth,
                                     int nHeight) const {
  set.Clear();
  CImagePiece probe[9];
  int w[9], h[9];
  for (int i = 0; i < 9; ++i) {
    probe[i].SetTexture(strImageBase + kPieceFiles[i]);
    DecoratePieceSize(probe[i], w[i], h[i]);
  }
  OrbRect rcCells[9];
  CellRects(w, h, nWidth, nHeight, rcCells);
  for (int i = 0; i < 9; ++i)
    set.SetPiece(static_cast<size_t>(i), (strImageBase + kPieceFiles[i]).c_str(),
                 {0.f, 0.f, static_cast<float>(rcCells[i].Width()),
                  static_cast<float>(rcCells[i].Height())},
                 rcCells[i].left, rcCells[i].top, kPieceNoTint, 0);
}

}  // namespace OrbGui
