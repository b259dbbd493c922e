// What the rich text layout needs to know about the font and the icon
// pictures, so it can be laid out without a window or a renderer.
#pragma once

namespace OrbGui {

class IRichTextMetrics {
 public:
  virtual ~IRichTextMetrics() = default;

  // The width in pixels of one GBK character (one or two bytes) as the face
  // draws it: the glyph bitmap's left offset plus its width. Negative when
  // there is no face for the font size, in which case the layout falls back
  // to half or full font size.
  virtual int GetGlyphWidth(const char* pChar, int nBytes) = 0;

  // The size of icon picture nIcon; false when the icon has no picture.
  virtual bool GetIconSize(int nIcon, int& nWidth, int& nHeight) = 0;
};

}  // namespace OrbGui
