/*
 * Lays out and draws a nine-piece frame. Fill puts the pictures and their source rectangles into a
 * window's image set. Draw reads the source sizes back from the set, uses Layout to place the nine
 * destinations over the window, and draws each piece.
 */
#include "netcheck/windows/CNetChkNineGrid.h"

#include "KE_GUI/core/COrbDraw.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/CNetChkPicture.h"
#include "netcheck/windows/INetChkToolHost.h"

using OrbGui::OrbRect;
using OrbGui::OrbRectF;

namespace {
// Source sizes are floats; they are cut down to whole pixels.
int W(const OrbRectF& rc) { return static_cast<int>(rc.Width()); }
int H(const OrbRectF& rc) { return static_cast<int>(rc.Height()); }
}  // namespace

// Example: a 300 x 200 box with 56 x 56 top corners, a top edge 56 high and 56 x 26 bottom corners
// gives top-left 0,0-56,56, top 56,0-244,56, top-right 244,0-300,56 and bottom-left 0,174-56,200.
CNetChkNineGrid::DestRects CNetChkNineGrid::Layout(int nWidth, int nHeight,
                                                   const SourceRects& s) {
  DestRects d;
  d[kTopLeft] = {0, 0, W(s[0]), H(s[0])};
  d[kTop] = {W(s[0]), 0, nWidth - W(s[2]), H(s[1])};
  d[kTopRight] = {nWidth - W(s[2]), 0, nWidth, H(s[2])};
  d[kLeft] = {0, H(s[0]), W(s[3]), nHeight - H(s[6])};
  d[kMiddle] = {W(s[0]), H(s[0]), nWidth - W(s[8]), nHeight - H(s[8])};
  d[kRight] = {nWidth - W(s[5]), H(s[2]), nWidth, nHeight - H(s[8])};
  d[kBottomLeft] = {0, nHeight - H(s[6]), W(s[6]), nHeight};
  d[kBottom] = {W(s[6]), nHeight - H(s[7]), nWidth - W(s[8]), nHeight};
  d[kBottomRight] = {nWidth - W(s[8]), nHeight - H(s[8]), nWidth, nHeight};
  return d;
}

void CNetChkNineGrid::Fill(OrbGui::CImageSet& set, const INetChkToolHost& host,
                           const std::array<const char*, kPieceCount>& szKeys,
                           const SourceRects& rcSources) {
  for (int i = 0; i < kPieceCount; ++i) {
    const std::string& strFile = host.GetResources().GetMessage(szKeys[i]);
    CNetChkPicture::SetPiece(set, i, strFile, rcSources[i]);
  }
}

void CNetChkNineGrid::Draw(OrbGui::COrbWnd& wnd, OrbGui::CImageSet& set) {
  if (set.m_vecPieces.size() < kPieceCount) return;
  SourceRects rcSources;
  for (int i = 0; i < kPieceCount; ++i) rcSources[i] = set.m_vecPieces[i].m_rcSource;
  const OrbRect rcWnd = wnd.GetRect();
  const DestRects rcDests = Layout(rcWnd.Width(), rcWnd.Height(), rcSources);
  for (int i = 0; i < kPieceCount; ++i) {
    OrbGui::CImagePiece& piece = set.m_vecPieces[i];
    const OrbRect& d = rcDests[i];
    // A box smaller than its corners leaves some pieces with no area, and those are skipped.
    if (d.IsEmpty()) continue;
    // Layout works relative to the box, so each rectangle is moved by the window's own position.
    const OrbRect rcDest{rcWnd.left + d.left, rcWnd.top + d.top, rcWnd.left + d.right,
                         rcWnd.top + d.bottom};
    // A named picture that cannot be had shows the placeholder.
    CKERenderer_Texture* pTexture = piece.GetTexture();
    if (!pTexture && piece.HasTexture()) pTexture = OrbGui::COrbDraw::GetPlaceholder();
    wnd.DrawTexture(pTexture, rcDest, piece.m_rcSource, piece.m_uColour, piece.m_nMode);
  }
}
