/*
 * Moves the cursor row by row: at pixel size 16, rows step by 17, and the wrap after row 493
 * reaches 510, which resets y to 0 and begins a new atlas.
 */
#include "KE_Renderer/CKERenderer_GlyphAtlasPacker.h"

CKERenderer_GlyphAtlasPacker::Placement CKERenderer_GlyphAtlasPacker::Place(int nGlyphWidth) {
  if (m_nX + nGlyphWidth >= kAtlasSize) {
    m_nX = 0;
    m_nY += m_nPixelSize + 1;
  }
  if (m_nY + m_nPixelSize >= kAtlasSize) m_nY = 0;
  Placement placement;
  placement.nX = m_nX;
  placement.nY = m_nY;
  placement.bNewAtlas = m_nX == 0 && m_nY == 0;
  m_nX += nGlyphWidth;
  return placement;
}
