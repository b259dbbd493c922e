/*
 * Lays out one, three horizontal or three vertical pieces into an image set for a given window
 * size. For the three-piece kinds it first loads each piece to learn its natural size. It then
 * places the two ends at that size against the window's edges and stretches the middle over the
 * gap, while the other axis always spans the whole window.
 */
#include "KE_GUI/controls/CDecorateWndStrip.h"

#include <algorithm>

namespace OrbGui {

const char* CDecorateWndStrip::GetTypeName() const {
  switch (m_eKind) {
    case KIND_ONE: return "one";
    case KIND_HOR: return "hor";
    case KIND_VER: return "ver";
  }
  // Reached only for a value outside the enum.
  return "";
}

void CDecorateWndStrip::BuildImageSet(CImageSet& set, const std::string& strImageBase,
                                      int nWidth, int nHeight) const {
  set.Clear();
  const float fW = static_cast<float>(nWidth), fH = static_cast<float>(nHeight);
  if (m_eKind == KIND_ONE) {
    set.SetPiece(0, strImageBase.c_str(), {0.f, 0.f, fW, fH}, 0, 0, kPieceNoTint, 0);
    return;
  }
  static const char* const kHor[3] = {"左.tga", "中.tga", "右.tga"};
  static const char* const kVer[3] = {"上.tga", "中.tga", "下.tga"};
  const char* const* ppFiles = m_eKind == KIND_HOR ? kHor : kVer;
  CImagePiece probe[3];
  int w[3], h[3];
  for (int i = 0; i < 3; ++i) {
    probe[i].SetTexture(strImageBase + ppFiles[i]);
    DecoratePieceSize(probe[i], w[i], h[i]);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string strFile = strImageBase + ppFiles[i];
    if (m_eKind == KIND_HOR) {
      // Clamped at zero, so a window narrower than both ends gets an empty middle and the right
      // end overlaps the left. For example, width 20 with ends 16 and 16 gives a middle of 0 and
      // puts the right end at x 4.
      const int nMid = std::max(0, nWidth - w[0] - w[2]);
      const int x[3] = {0, w[0], nWidth - w[2]};
      const int cw[3] = {w[0], nMid, w[2]};
      set.SetPiece(i, strFile.c_str(), {0.f, 0.f, static_cast<float>(cw[i]), fH}, x[i], 0,
                   kPieceNoTint, 0);
    } else {
      const int nMid = std::max(0, nHeight - h[0] - h[2]);
      const int y[3] = {0, h[0], nHeight - h[2]};
      const int ch[3] = {h[0], nMid, h[2]};
      set.SetPiece(i, strFile.c_str(), {0.f, 0.f, fW, static_cast<float>(ch[i])}, 0, y[i],
                   kPieceNoTint, 0);
    }
  }
}

}  // namespace OrbGui
