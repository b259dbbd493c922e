/*
 * Writes one piece of an image set, growing the set as needed and resetting its offset, colour and
 * mode so no earlier values remain.
 */
#include "netcheck/windows/CNetChkPicture.h"

void CNetChkPicture::SetPiece(OrbGui::CImageSet& set, size_t nIndex, const std::string& strFile,
                              const OrbGui::OrbRectF& rcSource) {
  if (nIndex >= set.m_vecPieces.size()) set.m_vecPieces.resize(nIndex + 1);
  OrbGui::CImagePiece& piece = set.m_vecPieces[nIndex];
  piece.m_rcSource = rcSource;
  piece.m_nOffsetX = 0;
  piece.m_nOffsetY = 0;
  piece.m_uColour = kOpaqueWhite;
  piece.m_nMode = 0;
  piece.SetTexture(strFile);
}
