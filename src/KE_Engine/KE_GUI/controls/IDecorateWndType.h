// How a decoration window builds its normal image set from its piece files
// and its size. Types are looked up by the name a layout gives ("one",
// "hor", "ver", "nine").
#pragma once

#include <string>

#include "KE_GUI/core/CImageSet.h"

namespace OrbGui {

class IDecorateWndType {
 public:
  virtual ~IDecorateWndType() = default;
  virtual const char* GetTypeName() const = 0;
  // Fills set with the pieces for a window of nWidth x nHeight, the piece
  // files named from strImageBase.
  virtual void BuildImageSet(CImageSet& set, const std::string& strImageBase, int nWidth,
                             int nHeight) const = 0;
};

// The natural size of a piece file (0, 0 when it cannot be had).
void DecoratePieceSize(CImagePiece& piece, int& nWidth, int& nHeight);

}  // namespace OrbGui
