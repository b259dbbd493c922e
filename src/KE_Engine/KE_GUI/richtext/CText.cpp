#include "KE_GUI/richtext/CText.h"

namespace OrbGui {

void CText::Draw(IRichTextCanvas& canvas, int dx, int dy) const {
  DrawRun(canvas, dx, dy, m_Style.uFlags);
}

void CText::DrawRun(IRichTextCanvas& canvas, int dx, int dy, uint32_t uFlags) const {
  const int x = dx + m_nX;
  const int y = dy + m_nY;
  canvas.DrawText(m_strText, x, y, m_Style.uColour, uFlags);
  // Bold is the run drawn a second time one pixel to the right.
  if (uFlags & RSF_Bold) canvas.DrawText(m_strText, x + 1, y, m_Style.uColour, uFlags);
  if (uFlags & (RSF_Underline | RSF_Link))
    canvas.FillRect(x, y + m_nHeight - 1, m_nWidth, 1, m_Style.uColour);
}

}  // namespace OrbGui
