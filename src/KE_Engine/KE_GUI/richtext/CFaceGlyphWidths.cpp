/*
 * Caches character widths for one font face at a time: a different face empties the cache, and a
 * miss measures the character once by the chosen measure.
 */
#include "KE_GUI/richtext/CFaceGlyphWidths.h"

#include <string>

#include "KE_GUI/core/COrbDraw.h"

namespace OrbGui {

int CFaceGlyphWidths::Get(CKERenderer_FontFace* pFace, const char* pChar, int nBytes) {
  if (!pFace) return -1;
  if (pFace != m_pFace) {
    m_Widths.clear();
    m_pFace = pFace;
  }
  unsigned uCode = static_cast<unsigned char>(pChar[0]);
  // The key is the byte of a one-byte character, or lead and trail bytes packed as lead * 256 +
  // trail, e.g. 0xB0 then 0xA1 gives 0xB0A1.
  if (nBytes == 2) uCode = (uCode << 8) | static_cast<unsigned char>(pChar[1]);
  auto it = m_Widths.find(uCode);
  if (it != m_Widths.end()) return it->second;
  const std::string strChar(pChar, nBytes);
  const int nWidth = m_eMeasure == GLYPH_BOX ? COrbDraw::MeasureGlyphBox(pFace, strChar)
                                             : COrbDraw::MeasureText(pFace, strChar);
  m_Widths.emplace(uCode, nWidth);
  return nWidth;
}

}  // namespace OrbGui
