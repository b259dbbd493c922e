/*
 * Draws a progress bar whose filled part is worked out again on every frame from value and
 * maximum. BarBox finds the rectangle spanned by the bar set's pieces, and GetFilledRect cuts it
 * down to the fraction. RenderBackground then draws the background and the bar clipped to that
 * rectangle.
 */
#include "KE_GUI/controls/COrbProgress.h"

#include <algorithm>
#include <cmath>

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbProgress, OrbGui::COrbWnd)

void COrbProgress::OnCreate() {
  m_Prop.m_uType = WT_PROGRESS;
  COrbWnd::OnCreate();
}

CImageSet* COrbProgress::GetImageSet(const ImageSetKey& key) {
  if (key.nKind == 1 && key.nIndex == IMG_BAR) return &m_ImageBar;
  return COrbWnd::GetImageSet(key);
}

// The box the bar's pieces span, in root pixels.
OrbRect COrbProgress::BarBox() const {
  // With no bar pieces the box has zero size at the window's corner, so the filled rectangle is
  // empty and nothing is drawn.
  if (m_ImageBar.IsEmpty()) return {m_Prop.m_nX, m_Prop.m_nY, m_Prop.m_nX, m_Prop.m_nY};
  OrbRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const CImagePiece& piece : m_ImageBar.m_vecPieces) {
    const int nLeft = m_Prop.m_nX + piece.m_nOffsetX;
    const int nTop = m_Prop.m_nY + piece.m_nOffsetY;
    box.left = std::min(box.left, nLeft);
    box.top = std::min(box.top, nTop);
    box.right = std::max(box.right, nLeft + static_cast<int>(piece.m_rcSource.Width()));
    box.bottom = std::max(box.bottom, nTop + static_cast<int>(piece.m_rcSource.Height()));
  }
  return box;
}

OrbRect COrbProgress::GetFilledRect() const {
  OrbRect box = BarBox();
  float fFraction = m_fMaximum > 0.f ? m_fValue / m_fMaximum : 0.f;
  // Negative values and NaN (any comparison with NaN is false) both end up as 0, which gives an
  // empty bar.
  if (!(fFraction > 0.f)) fFraction = 0.f;
  fFraction = std::min(fFraction, 1.f);
  const int nLength = m_bVertical ? box.Height() : box.Width();
  // Example: value 33 of 100 on a 200-pixel bar gives 0.33 × 200 = 66 pixels; value 0.1 gives 0.2,
  // which truncates to 0 and is raised to 1 below.
  int nFilled = static_cast<int>(fFraction * static_cast<float>(nLength));
  if (nFilled == 0 && fFraction > 0.f && nLength > 0) nFilled = 1;
  if (m_bVertical)
    box.top = box.bottom - nFilled;
  else
    box.right = box.left + nFilled;
  return box;
}

void COrbProgress::RenderBackground() {
  m_rcClip = ClipRectFor(nullptr);
  OnUpdate();
  if (!(m_Prop.m_uStyle & PBS_NO_BACKGROUND)) DrawImageSet(m_Prop.m_ImageNormal);
  const OrbRect rcFilled = GetFilledRect();
  if (!rcFilled.IsEmpty()) DrawImageSet(m_ImageBar, &rcFilled);
}

}  // namespace OrbGui
