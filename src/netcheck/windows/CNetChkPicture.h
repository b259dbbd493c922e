// Pictures the tool windows put into their image sets themselves (frames,
// shields). A picture file that cannot be had leaves the piece drawing the
// placeholder: no engine box, which for the shield would come every frame.
#pragma once

#include <cstddef>
#include <string>

#include "KE_GUI/core/CImageSet.h"

class CNetChkPicture {
 public:
  static constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

  // Piece nIndex (the set grows to hold it): the file, the source rectangle
  // in texels, offset 0, 0, colour opaque white, mode 0.
  static void SetPiece(OrbGui::CImageSet& set, size_t nIndex, const std::string& strFile,
                       const OrbGui::OrbRectF& rcSource);
};
