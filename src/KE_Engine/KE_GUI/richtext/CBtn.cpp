/*
 * Draws a button's text run with the link flag added to its style.
 */
#include "KE_GUI/richtext/CBtn.h"

namespace OrbGui {

void CBtn::Draw(IRichTextCanvas& canvas, int dx, int dy) const {
  DrawRun(canvas, dx, dy, m_Style.uFlags | RSF_Link);
}

}  // namespace OrbGui
