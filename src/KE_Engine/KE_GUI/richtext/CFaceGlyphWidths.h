// Widths of single GBK characters drawn with a window's font face, measured
// once per character and face and then kept, so laying out a text costs a
// table look-up per character.
#pragma once

#include <unordered_map>

class CKERenderer_FontFace;

namespace OrbGui {

// What a character's width is taken from.
enum GlyphMeasure : int {
  // The pen advance: where the next glyph is drawn (edit fields, whose caret
  // must sit where the text is drawn).
  GLYPH_ADVANCE = 0,
  // The glyph box: the bitmap's left offset plus its width (the markup
  // layout of rich text windows).
  GLYPH_BOX = 1,
};

class CFaceGlyphWidths {
 public:
  explicit CFaceGlyphWidths(GlyphMeasure eMeasure = GLYPH_ADVANCE) : m_eMeasure(eMeasure) {}

  // The width of one character (one or two bytes) in the face; -1 without a face.
  int Get(CKERenderer_FontFace* pFace, const char* pChar, int nBytes);

 private:
  GlyphMeasure m_eMeasure;
  CKERenderer_FontFace* m_pFace = nullptr;
  std::unordered_map<unsigned, int> m_Widths;
};

}  // namespace OrbGui
