// Where the next glyph goes in the 512 x 512 glyph atlases: left to right;
// when x + glyph width reaches 512, back to x 0 and down by the pixel size
// + 1; when y + pixel size reaches 512, back to y 0. Whenever the cursor is at
// (0, 0) a new atlas is begun (earlier ones stay in use by their glyphs).
#pragma once

class CKERenderer_GlyphAtlasPacker {
 public:
  static constexpr int kAtlasSize = 512;

  struct Placement {
    int nX = 0;
    int nY = 0;
    bool bNewAtlas = false;  // the glyph opens a new atlas
  };

  explicit CKERenderer_GlyphAtlasPacker(int nPixelSize) : m_nPixelSize(nPixelSize) {}

  // Places a glyph of the given width (a glyph wider than the atlas is cut
  // to it by the caller) and moves the cursor past it.
  Placement Place(int nGlyphWidth);

 private:
  int m_nPixelSize;
  int m_nX = 0;
  int m_nY = 0;
};
