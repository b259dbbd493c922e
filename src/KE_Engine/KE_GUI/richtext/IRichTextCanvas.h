// Where atoms draw themselves: the rich window implements it with its own
// text and texture drawing, tests record the calls.
#pragma once

#include <cstdint>
#include <string>

namespace OrbGui {

class IRichTextCanvas {
 public:
  virtual ~IRichTextCanvas() = default;

  // Draws a GBK run with its top-left corner at (x, y); uFlags are
  // ERichStyleFlag bits.
  virtual void DrawText(const std::string& strGbk, int x, int y, uint32_t uColour,
                        uint32_t uFlags) = 0;
  virtual void DrawIcon(int nIcon, int x, int y, int nWidth, int nHeight) = 0;
  virtual void FillRect(int x, int y, int nWidth, int nHeight, uint32_t uColour) = 0;
};

}  // namespace OrbGui
