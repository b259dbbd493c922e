/*
 * Draws the picture when there is one, else the carried text as a link, underlined by a one-pixel
 * line on the atom's bottom row.
 */
#include "KE_GUI/richtext/CClickedIcon.h"

namespace OrbGui {

void CClickedIcon::Draw(IRichTextCanvas& canvas, int dx, int dy) const {
  if (m_bHasPicture) {
    CIcon::Draw(canvas, dx, dy);
    return;
  }
  const int x = dx + m_nX;
  const int y = dy + m_nY;
  canvas.DrawText(m_strText, x, y, m_Style.uColour, m_Style.uFlags | RSF_Link);
  canvas.FillRect(x, y + m_nHeight - 1, m_nWidth, 1, m_Style.uColour);
}

}  // namespace OrbGui
