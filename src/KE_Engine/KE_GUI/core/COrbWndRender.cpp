// Drawing, text placement, the fade pass and hit testing of COrbWnd.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/debug.h"

namespace OrbGui {

namespace {

// Only the top (alpha) byte is scaled, rounded to nearest, and the colour bytes are kept. fAlpha
// of 1 or more returns the colour unchanged, and a negative fAlpha gives zero alpha. Example:
// alpha 0xFF at 0.5 gives 127.5 + 0.5, which truncates to 128.
uint32_t ScaleAlpha(uint32_t uArgb, float fAlpha) {
  if (fAlpha >= 1.0f) return uArgb;
  const float fA = static_cast<float>(uArgb >> 24) * std::max(0.f, fAlpha);
  return (static_cast<uint32_t>(fA + 0.5f) << 24) | (uArgb & 0x00FFFFFFu);
}

// One row of a hit mask: bit x % 8 of byte x / 8 is set where pixel x has
// any alpha.
void PackOpaqueBits(const uint32_t* pRow, int nWidth, uint8_t* pBits) {
  // Each byte covers eight pixels, and pBits must hold (nWidth + 7) / 8 bytes. When the width is
  // not a multiple of 8, the last byte is only partly filled. Example: a width of 10 writes two
  // bytes, and the second holds pixels 8 and 9 in bits 0 and 1.
  for (int x0 = 0; x0 < nWidth; x0 += 8) {
    const int nEnd = std::min(nWidth, x0 + 8);
    uint8_t uByte = 0;
    for (int x = x0; x < nEnd; ++x)
      if (pRow[x] >> 24) uByte |= static_cast<uint8_t>(1u << (x - x0));
    pBits[x0 / 8] = uByte;
  }
}

}  // namespace

// ---- traversal -------------------------------------------------------------------

void COrbWnd::RenderWindow() {
  // A hidden window returns before the child loop, so none of its children are drawn either.
  if (!IsVisible()) return;
  // Only a window with a parent draws its background and text. RenderBackground is where OnUpdate
  // runs, so a parentless window never begins a fade target here.
  if (m_pParent) {
    RenderBackground();
    RenderText();
  }
  // OnPaint runs after the background and text but before the children, so whatever it draws lies
  // under them.
  OnPaint();
  // Bottom child first, so the first child ends on top. Pop-ups are drawn
  // with the manager's list.
  for (COrbWnd* pChild = m_pLastChild; pChild;) {
    COrbWnd* pPrev = pChild->m_pPrevSibling;
    // A pop-up child, or a child with m_bSkipRender set, is skipped together with its whole
    // subtree.
    if (!(pChild->m_Prop.m_uStyle & WS_ORB_POPUP) && !pChild->m_bSkipRender)
      pChild->RenderWindow();
    pChild = pPrev;
  }
  // OnPostRender comes after the children, so a fade target begun in OnUpdate already holds this
  // window and everything below it when it is laid over the screen.
  OnPostRender();
}

void COrbWnd::RenderBackground() {
  // m_rcClip is the window's rect. It is cut to the parent's rect only when clip-to-parent is set
  // and the window has no clip of its own.
  m_rcClip = ClipRectFor(nullptr);
  // OnUpdate runs before any drawing. When a fade is active, the image sets, the text drawn
  // afterwards and the children therefore all go into the off-screen target.
  OnUpdate();
  // A window with sub-windows draws them in order, each through a full RenderWindow, in place of
  // its own normal or disabled image set.
  if (!m_vecSubWindows.empty()) {
    for (COrbWnd* pSub : m_vecSubWindows)
      if (pSub) pSub->RenderWindow();
    return;
  }
  if (IsEnabled())
    DrawImageSet(m_Prop.m_ImageNormal);
  else
    DrawImageSet(m_Prop.m_ImageDisabled);
}

void COrbWnd::RenderText() {
  // Index 0 (enabled) or 1 (disabled) selects from the two-entry text and edge colour arrays.
  const int nIndex = IsEnabled() ? 0 : 1;
  const uint32_t uColour = ScaleAlpha(m_Prop.m_uTextColour[nIndex], m_Prop.m_fAlpha);
  const uint32_t uEdge = ScaleAlpha(m_Prop.m_uEdgeColour[nIndex], m_Prop.m_fAlpha);
  DrawTextInRect(GetText(), uColour, uEdge);
}

// A fading window draws itself and its children into the off-screen target;
// OnPostRender lays the target over the screen at the fade's alpha.
void COrbWnd::OnUpdate() {
  // Only a positive fade starts a target. m_bFadePass stores BeginTarget's result, so if the begin
  // fails, OnPostRender has nothing to end.
  if (m_Prop.m_fFade > 0.f) m_bFadePass = COrbDraw::BeginTarget();
}

void COrbWnd::OnPostRender() {
  // The flag is cleared before drawing, so each successful BeginTarget is matched by exactly one
  // EndTargetAndDraw.
  if (!m_bFadePass) return;
  m_bFadePass = 0;
  // The fade is capped at 1, so the alpha passed on is at most 255. Example: a fade of 0.5 gives
  // int(127.5) = 127.
  const float fFade = std::min(1.f, m_Prop.m_fFade);
  COrbDraw::EndTargetAndDraw(static_cast<int>(fFade * 255.f));
}

// ---- image sets ------------------------------------------------------------------

OrbRect COrbWnd::ClipRectFor(const OrbRect* pClip) const {
  // Without pClip, the window's own rect is used. A given clip is still cut to the parent under
  // the same style and m_bOwnClip rule.
  OrbRect rc = pClip ? *pClip : GetRect();
  if ((m_Prop.m_uStyle & WS_ORB_CLIP_TO_PARENT) && !m_bOwnClip && m_pParent)
    rc = rc.Intersect(m_pParent->GetRect());
  return rc;
}

// For each piece, a rect the size of its source is placed at the window position plus the piece
// offset. The rect is cut to the clip, the source is trimmed by the same amounts, and then the
// texture and tint are chosen.
void COrbWnd::DrawImageSet(CImageSet& set, const OrbRect* pClip) {
  const OrbRect rcClip = ClipRectFor(pClip);
  for (CImagePiece& piece : set.m_vecPieces) {
    OrbRectF rcSource = piece.m_rcSource;
    const int nWidth = static_cast<int>(rcSource.Width());
    const int nHeight = static_cast<int>(rcSource.Height());
    // Pieces whose source is empty or inverted, after truncation to whole pixels, are skipped.
    if (nWidth <= 0 || nHeight <= 0) continue;
    OrbRect rc{m_Prop.m_nX + piece.m_nOffsetX, m_Prop.m_nY + piece.m_nOffsetY, 0, 0};
    // With m_bNoClip, the piece is anchored to the clip rect's corner instead of the window
    // position, and the cut below is skipped.
    if (m_bNoClip) {
      rc.left = rcClip.left + piece.m_nOffsetX;
      rc.top = rcClip.top + piece.m_nOffsetY;
    }
    rc.right = rc.left + nWidth;
    rc.bottom = rc.top + nHeight;
    if (!m_bNoClip) {
      const OrbRect rcCut = rc.Intersect(rcClip);
      if (rcCut.IsEmpty()) continue;
      // nWidth is the truncated source width, so the scale is 1 for whole-texel sources. Example:
      // a piece 40 wide at x 100 with the clip starting at 110 has its source left advanced by 10
      // texels and is drawn 30 wide.
      const float fScaleX = rcSource.Width() / static_cast<float>(nWidth);
      const float fScaleY = rcSource.Height() / static_cast<float>(nHeight);
      rcSource.left += (rcCut.left - rc.left) * fScaleX;
      rcSource.right -= (rc.right - rcCut.right) * fScaleX;
      rcSource.top += (rcCut.top - rc.top) * fScaleY;
      rcSource.bottom -= (rc.bottom - rcCut.bottom) * fScaleY;
      rc = rcCut;
    }
    CKERenderer_Texture* pTexture = nullptr;
    uint32_t uColour = piece.m_uColour;
    if (piece.HasTexture()) {
      pTexture = piece.GetTexture();
      // If a piece names a texture that GetTexture cannot supply, the placeholder is used instead.
      // If neither is available, the piece is skipped.
      if (!pTexture) pTexture = COrbDraw::GetPlaceholder();
      if (!pTexture) continue;
      int nTexW = 0, nTexH = 0;
      COrbDraw::GetTextureSize(pTexture, nTexW, nTexH);
      // fDrawn is the width after clipping. Right and centre alignment take that many texels from
      // the texture's right edge or middle. Example: a texture 64 wide drawn 40 wide, centred,
      // uses source 12 to 52.
      const float fDrawn = static_cast<float>(rc.Width());
      // A full-texture window replaces the trimmed source with the whole texture, which is then
      // fitted onto rc.
      if (m_bFullTexture) {
        rcSource = {0.f, 0.f, static_cast<float>(nTexW), static_cast<float>(nTexH)};
      } else if (m_uTextureAlign == TA_LEFT) {
        // Left alignment keeps the source width but moves the source to start at texel 0.
        rcSource.right = rcSource.Width();
        rcSource.left = 0.f;
      } else if (m_uTextureAlign == TA_RIGHT) {
        rcSource.left = static_cast<float>(nTexW) - fDrawn;
        rcSource.right = static_cast<float>(nTexW);
      } else if (m_uTextureAlign == TA_CENTRE) {
        rcSource.left = (static_cast<float>(nTexW) - fDrawn) / 2.f;
        rcSource.right = rcSource.left + fDrawn;
      }
      // Opaque black is "no tint" on a textured piece.
      if (uColour == kPieceNoTint) uColour = 0xFFFFFFFFu;
    }
    // An untextured piece is drawn with a null texture. For every piece, the tint's alpha is
    // scaled by the window alpha.
    DrawTexture(pTexture, rc, rcSource, ScaleAlpha(uColour, m_Prop.m_fAlpha), piece.m_nMode);
  }
}

void COrbWnd::DrawTexture(CKERenderer_Texture* pTexture, const OrbRect& rcDest,
                          const OrbRectF& rcSource, uint32_t uColour, int nMode, float fAngle) {
  COrbDraw::DrawQuad(rcDest, pTexture, rcSource, uColour, nMode, fAngle);
}

void COrbWnd::GetImageSize(int& nWidth, int& nHeight) {
  nWidth = nHeight = 0;
  // The result is the size of the first normal piece's texture, not its source rect. It is 0 by 0
  // when there are no pieces or no texture.
  if (m_Prop.m_ImageNormal.m_vecPieces.empty()) return;
  CKERenderer_Texture* pTexture = m_Prop.m_ImageNormal.m_vecPieces[0].GetTexture();
  if (pTexture) COrbDraw::GetTextureSize(pTexture, nWidth, nHeight);
}

// ---- text ---------------------------------------------------------------------------

int COrbWnd::EffectiveEdgeMode() const {
  // Edge mode 0 becomes mode 1 when the text-shadow style is set. An explicitly set nonzero mode
  // is kept.
  if (m_nEdgeMode == 0 && (m_Prop.m_uStyle & WS_ORB_TEXT_SHADOW)) return 1;
  return m_nEdgeMode;
}

int COrbWnd::TextWidth(const char* szText) {
  CFontSlot* pSlot = m_Prop.m_pFont;
  if (pSlot && pSlot->pFace) return COrbDraw::MeasureText(pSlot->pFace, szText);
  // Without a face, the width is estimated as half the font size per byte. Example: size 12 and 5
  // bytes gives 30.
  return m_Prop.m_nFontSize * static_cast<int>(std::strlen(szText)) / 2;
}

void COrbWnd::DrawText(const char* szText, int x, int y, uint32_t uColour, uint32_t uEdgeColour,
                       const OrbRect* pRect, bool bCentre, float fParam) {
  // Null or empty text draws nothing.
  if (!szText || !*szText) return;
  COrbGUIManager* pManager = GetManager();
  CFontSlot* pSlot = m_Prop.m_pFont;
  if (!pManager || !pSlot) return;
  // A slot without a face draws nothing. When FreeType is in use, the manager is also told the
  // slot's size key.
  if (!pSlot->pFace) {
    if (pManager->GetUseFreeType()) pManager->ReportMissingFace(pSlot->nSizeKey);
    return;
  }
  // The clip defaults to the window rect, and x and y are offsets from the window's origin.
  const OrbRect rcClip = pRect ? *pRect : GetRect();
  COrbDraw::DrawText(pSlot->pFace, szText, m_Prop.m_nX + x, m_Prop.m_nY + y, rcClip, bCentre,
                     m_bForceShowText != 0, uColour, uEdgeColour, EffectiveEdgeMode());
}

void COrbWnd::AlignText(const char* szText, int& x, int& y, bool& bCentre) {
  x = y = 0;
  bCentre = false;
  const uint32_t uAlign = m_Prop.m_uStyle & WS_ORB_TEXT_ALIGN_MASK;
  // When all four alignment bits are set, the drawing call centres the text itself, and x and y
  // stay 0.
  if (uAlign == WS_ORB_TEXT_ALIGN_MASK) {
    bCentre = true;
    return;
  }
  // A nonzero m_nFontSizeUsed overrides the nominal size, but only for vertical placement.
  const int nFontSize = m_Prop.m_nFontSizeUsed ? m_Prop.m_nFontSizeUsed : m_Prop.m_nFontSize;
  // Horizontal centring takes precedence over right alignment. Example: a width of 100 and text 30
  // wide gives x 35 when centred, or 70 when right-aligned.
  if (uAlign & WS_ORB_TEXT_HCENTRE)
    x = m_Prop.m_nWidth / 2 - TextWidth(szText) / 2;
  else if (uAlign & WS_ORB_TEXT_RIGHT)
    x = m_Prop.m_nWidth - TextWidth(szText);
  // Vertical centring takes precedence over bottom alignment. Example: a height of 24 with font 12
  // gives y 6 when centred, or 12 at the bottom.
  if (uAlign & WS_ORB_TEXT_VCENTRE)
    y = m_Prop.m_nHeight / 2 - nFontSize / 2;
  else if (uAlign & WS_ORB_TEXT_BOTTOM)
    y = m_Prop.m_nHeight - nFontSize;
}

void COrbWnd::DrawTextInRect(const char* szText, uint32_t uColour, uint32_t uEdgeColour) {
  if (!szText || !*szText) return;
  int x, y;
  bool bCentre;
  AlignText(szText, x, y, bCentre);
  DrawText(szText, x, y, uColour, uEdgeColour, nullptr, bCentre, m_Prop.m_fTextParam[0]);
}

// Aligns by the estimate fontSize x bytes / 2 instead of measuring.
void COrbWnd::DrawTextAligned(const char* szText, uint32_t uColour, uint32_t uEdgeColour) {
  if (!szText || !*szText) return;
  // Here all four bits set is not treated as a special case, and bCentre is always false. Example:
  // size 14 and 6 bytes is estimated as 42.
  const int nWidth = m_Prop.m_nFontSize * static_cast<int>(std::strlen(szText)) / 2;
  const uint32_t uAlign = m_Prop.m_uStyle & WS_ORB_TEXT_ALIGN_MASK;
  int x = 0, y = 0;
  if (uAlign & WS_ORB_TEXT_HCENTRE)
    x = m_Prop.m_nWidth / 2 - nWidth / 2;
  else if (uAlign & WS_ORB_TEXT_RIGHT)
    x = m_Prop.m_nWidth - nWidth;
  if (uAlign & WS_ORB_TEXT_VCENTRE)
    y = m_Prop.m_nHeight / 2 - m_Prop.m_nFontSize / 2;
  else if (uAlign & WS_ORB_TEXT_BOTTOM)
    y = m_Prop.m_nHeight - m_Prop.m_nFontSize;
  DrawText(szText, x, y, uColour, uEdgeColour, nullptr, false, m_Prop.m_fTextParam[0]);
}

// ---- hit testing ----------------------------------------------------------------------

bool COrbWnd::HitTest(int x, int y, bool bWheel) {
  // With clip-to-parent, the point must also pass the parent's full hit test, which applies the
  // same rule up the chain using the same absolute coordinates.
  if ((m_Prop.m_uStyle & WS_ORB_CLIP_TO_PARENT) && m_pParent && !m_pParent->HitTest(x, y, bWheel))
    return false;
  const int nRelX = x - m_Prop.m_nX;
  const int nRelY = y - m_Prop.m_nY;
  // An active hit rect replaces the window size. Its edges are relative to the window origin, with
  // left and top inclusive and right and bottom exclusive.
  if (m_HitRect.bOn) {
    const float fX = static_cast<float>(nRelX);
    const float fY = static_cast<float>(nRelY);
    if (fX < m_HitRect.fLeft || fX >= m_HitRect.fRight || fY < m_HitRect.fTop ||
        fY >= m_HitRect.fBottom)
      return false;
  } else if (nRelX < 0 || nRelY < 0 || nRelX >= m_Prop.m_nWidth || nRelY >= m_Prop.m_nHeight) {
    return false;
  }
  // The mask is consulted only for non-wheel tests, so the wheel hits anywhere in the rect.
  if ((m_Prop.m_uStyle & WS_ORB_HIT_MASK) && !bWheel) return HitTestMask(nRelX, nRelY);
  return true;
}

bool COrbWnd::HitTestMask(int x, int y) {
  // An empty mask, or a point outside the mask's size, counts as a hit, so any area beyond a
  // smaller mask stays clickable.
  if (m_HitMask.IsEmpty() || x < 0 || y < 0 || x >= m_HitMask.nWidth || y >= m_HitMask.nHeight)
    return true;
  return m_HitMask.Test(x, y);
}

// Inside the window and, when the normal set has pieces tinted exactly
// opaque black (the hit area of a layout), inside one of them.
bool COrbWnd::PtInImage(int x, int y) {
  if (!GetRect().Contains(x, y)) return false;
  bool bHasArea = false;
  for (const CImagePiece& piece : m_Prop.m_ImageNormal.m_vecPieces) {
    // Only pieces tinted kPieceNoTint form the hit area; all other pieces are ignored here.
    if (piece.m_uColour != kPieceNoTint) continue;
    bHasArea = true;
    const OrbRect rc{m_Prop.m_nX + piece.m_nOffsetX, m_Prop.m_nY + piece.m_nOffsetY,
                     m_Prop.m_nX + piece.m_nOffsetX + static_cast<int>(piece.m_rcSource.Width()),
                     m_Prop.m_nY + piece.m_nOffsetY + static_cast<int>(piece.m_rcSource.Height())};
    if (rc.Contains(x, y)) return true;
  }
  // If there are no such pieces, the whole window rect counts.
  return !bHasArea;
}

void COrbWnd::SetHitRect(float fLeft, float fTop, float fRight, float fBottom) {
  // The trailing 1 turns the rect on, and HitTest then uses it instead of the window size.
  m_HitRect = {fLeft, fTop, fRight, fBottom, 1};
}

// One bit a pixel of the normal set's first texture, set where it is not
// fully transparent; read from the texture's own pixels.
void COrbWnd::BuildHitMask() {
  // The mask is reset first, so every early return leaves an empty mask, which HitTestMask treats
  // as hit everywhere.
  m_HitMask = CHitMask();
  if (m_Prop.m_ImageNormal.m_vecPieces.empty()) return;
  CKERenderer_Texture* pTexture = m_Prop.m_ImageNormal.m_vecPieces[0].GetTexture();
  if (!pTexture) return;
  int nWidth = 0, nHeight = 0, nPitch = 0;
  const uint32_t* pPixels = COrbDraw::LockTexturePixels(pTexture, nWidth, nHeight, nPitch);
  if (!pPixels) {
    platform::DebugOutput("LockRect failed.\n");
    return;
  }
  // The pitch counts pixels, because rows are stepped as uint32_t. An empty size, or a pitch below
  // the width, leaves the mask empty, but the texture is still unlocked.
  if (nWidth > 0 && nHeight > 0 && nPitch >= nWidth) {
    m_HitMask.nWidth = nWidth;
    m_HitMask.nHeight = nHeight;
    m_HitMask.nStride = (nWidth + 7) / 8;
    // The stride rounds up to whole bytes. Example: 30 pixels wide gives 4 bytes per row.
    m_HitMask.vecBits.resize(static_cast<size_t>(m_HitMask.nStride) * nHeight);
    for (int y = 0; y < nHeight; ++y)
      PackOpaqueBits(pPixels + static_cast<size_t>(y) * nPitch, nWidth,
                     &m_HitMask.vecBits[static_cast<size_t>(y) * m_HitMask.nStride]);
  }
  COrbDraw::UnlockTexturePixels(pTexture);
}

}  // namespace OrbGui
