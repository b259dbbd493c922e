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
  const int nLeft = std::max(w[0], w[6]), nRight = std::max(w[2], w[8]);
  const int nTop = std::max(h[0], h[2]), nBottom = std::max(h[6], h[8]);
  const int nMidW = std::max(0, nWidth - nLeft - nRight);
  const int nMidH = std::max(0, nHeight - nTop - nBottom);
  const int col[3] = {0, nLeft, nWidth - nRight};
  const int row[3] = {0, nTop, nHeight - nBottom};
  for (int i = 0; i < 9; ++i) {
    const int c = i % 3, r = i / 3;
    const int cw = c == 1 ? nMidW : w[i];
    const int ch = r == 1 ? nMidH : h[i];
    set.SetPiece(static_cast<size_t>(i), (strImageBase + kPieceFiles[i]).c_str(),
                 {0.f, 0.f, static_cast<float>(cw), static_cast<float>(ch)}, col[c], row[r],
                 kPieceNoTint, 0);
  }
}

}  // namespace OrbGui
