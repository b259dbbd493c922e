/*
 * Draws the picture at the atom's place only when it has a picture and a positive size.
 */
#include "KE_GUI/richtext/CIcon.h"

namespace OrbGui {

void CIcon::Draw(IRichTextCanvas& canvas, int dx, int dy) const {
  if (m_bHasPicture && m_nWidth > 0 && m_nHeight > 0)
    canvas.DrawIcon(m_nIcon, dx + m_nX, dy + m_nY, m_nWidth, m_nHeight);
}

}  // namespace OrbGui
