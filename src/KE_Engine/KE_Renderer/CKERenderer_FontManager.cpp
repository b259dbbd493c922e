/*
 * Owns the FreeType library, the faces opened from files or from copied bytes, and the open font
 * files, and draws GBK text through the device as one quad per glyph. A face is kept only when
 * FreeType opened it, and a path is opened once and shared by the streams of every face read from
 * it. DrawText converts and aligns the text, runs the edge passes in the edge colour, then a last
 * pass in the text colour; each pass moves a pen along the glyphs and cuts their quads to the
 * rectangle. SetTextColours stores the state the shorter DrawText uses.
 */
#include "KE_Renderer/CKERenderer_FontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Renderer/CKERenderer_Device.h"
#include "KE_Renderer/CKERenderer_FontFace.h"
#include "KE_Renderer/CKERenderer_FontStream.h"
#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/charset.h"

namespace {

// Offsets of each pass from the text's position, in drawing order; the thick set is the ring at
// distance 2 without its corners.
const KERenderer_TextPass kShadowPasses[] = {{+1, +1}};
const KERenderer_TextPass kThinPasses[] = {{0, -1}, {0, +1}, {-1, 0}, {+1, 0}};
const KERenderer_TextPass kOutlinePasses[] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1},
                                              {0, -1},  {0, +1},  {-1, 0},  {+1, 0}};
const KERenderer_TextPass kThickPasses[] = {{-2, -1}, {-2, 0},  {-2, +1}, {-1, -2},
                                            {-1, +2}, {0, -2},  {0, +2},  {+1, -2},
                                            {+1, +2}, {+2, -1}, {+2, 0},  {+2, +1}};

}  // namespace

CKERenderer_FontManager::CKERenderer_FontManager(CKERenderer_ResourceManager& resources,
                                                 CKERenderer_Device& device)
    : m_Resources(resources), m_Device(device) {
  FT_Library pLibrary = nullptr;
  // Without a library, every face is given a null library, opens nothing and is refused by Keep
  // with a log line.
  if (FT_Init_FreeType(&pLibrary) == 0) m_pLibrary = pLibrary;
  else Log(WL_ERROR, M_Engine, "FreeType cannot be started.");
}

CKERenderer_FontManager::~CKERenderer_FontManager() {
  // The faces are closed before the library that made them is done; the font files are released
  // after the body.
  m_Faces.clear();
  if (m_pLibrary) FT_Done_FreeType(m_pLibrary);
}

CKERenderer_FontFace* CKERenderer_FontManager::CreateFontFace(const char* szPath,
                                                              int nPixelSize) {
  if (!szPath) return nullptr;
  // operator[] adds an empty entry for a new path; a path that cannot be opened, or is empty, is
  // erased again so a later call retries it.
  std::shared_ptr<CKEKernal_File>& pFile = m_FontFiles[szPath];
  if (!pFile) pFile.reset(OpenFile(szPath, true));
  if (!pFile || pFile->GetSize() <= 0) {
    m_FontFiles.erase(szPath);
    Log(WL_ERROR, M_Engine, "Font file [%s] cannot be read.", szPath);
    return nullptr;
  }
  // Each face gets its own stream over the shared file; every read seeks first, so the streams do
  // not disturb each other.
  return Keep(std::make_unique<CKERenderer_FontFace>(
      m_pLibrary, m_Resources, szPath, std::make_unique<CKERenderer_FontStream>(pFile),
      nPixelSize));
}

CKERenderer_FontFace* CKERenderer_FontManager::CreateFontFaceFromMemory(const char* szName,
                                                                        const uint8_t* pData,
                                                                        size_t uSize,
                                                                        int nPixelSize) {
  auto pBytes = std::make_shared<std::vector<uint8_t>>();
  // Null or empty data leaves the copy empty, so the face stays closed and Keep refuses it.
  if (pData && uSize > 0) pBytes->assign(pData, pData + uSize);
  return Keep(std::make_unique<CKERenderer_FontFace>(m_pLibrary, m_Resources, szName ? szName : "",
                                                     std::move(pBytes), nPixelSize));
}

CKERenderer_FontFace* CKERenderer_FontManager::Keep(std::unique_ptr<CKERenderer_FontFace> pFace) {
  // A refused face is destroyed when pFace goes out of scope.
  if (!pFace->IsOpen()) {
    Log(WL_ERROR, M_Engine, "Font file [%s] is not a font FreeType can open at %d pixels.",
        pFace->GetName().c_str(), pFace->GetPixelSize());
    return nullptr;
  }
  m_Faces.push_back(std::move(pFace));
  return m_Faces.back().get();
}

std::vector<KERenderer_TextPass> CKERenderer_FontManager::EdgePasses(int nEdgeMode) {
  std::vector<KERenderer_TextPass> passes;
  auto add = [&passes](const KERenderer_TextPass* pBegin, const KERenderer_TextPass* pEnd) {
    passes.insert(passes.end(), pBegin, pEnd);
  };
  switch (nEdgeMode) {
    case KEEdgeMode_Shadow:
      add(std::begin(kShadowPasses), std::end(kShadowPasses));
      break;
    case KEEdgeMode_ThinOutline:
      add(std::begin(kThinPasses), std::end(kThinPasses));
      break;
    case KEEdgeMode_ThickOutline:
      add(std::begin(kThickPasses), std::end(kThickPasses));
      // The thick mode draws its outer ring, then the 8-neighbour ring: 20 passes.
      add(std::begin(kOutlinePasses), std::end(kOutlinePasses));
      break;
    case KEEdgeMode_Outline:
      add(std::begin(kOutlinePasses), std::end(kOutlinePasses));
      break;
    default:
      break;
  }
  return passes;
}

void CKERenderer_FontManager::SetTextColours(int nEdgeMode, uint32_t dwTextColour,
                                             uint32_t dwEdgeColour) {
  m_nEdgeMode = nEdgeMode;
  m_dwTextColour = dwTextColour;
  m_dwEdgeColour = dwEdgeColour;
}

int CKERenderer_FontManager::DrawText(CKERenderer_FontFace* pFace, const char* szText, int nLeft,
                                      int nTop, int nRight, int nBottom, unsigned uFormat) {
  return DrawText(pFace, szText, nLeft, nTop, nRight, nBottom, uFormat, m_dwTextColour,
                  m_dwEdgeColour, m_nEdgeMode);
}

int CKERenderer_FontManager::DrawText(CKERenderer_FontFace* pFace, const char* szText, int nLeft,
                                      int nTop, int nRight, int nBottom, unsigned uFormat,
                                      uint32_t dwColour, uint32_t dwEdgeColour, int nEdgeMode) {
  if (!pFace || !pFace->IsOpen() || !szText || !*szText) return 0;
  const bool bClip = (uFormat & KETextFormat_NoClip) == 0;
  // An empty rectangle ends the call only when clipping; with KETextFormat_NoClip the text is
  // still drawn from its corner.
  if (bClip && (nRight <= nLeft || nBottom <= nTop)) return 0;
  const std::u16string text = platform::GbkToUtf16(szText);
  if (text.empty()) return 0;

  int nX = nLeft;
  int nY = nTop;
  if (uFormat & (KETextFormat_Center | KETextFormat_Right)) {
    const int nWidth = pFace->GetTextWidth(text);
    // Centre wins over Right: with left 10, right 110 and a 60-pixel text, the text starts at 30
    // centred or 50 right-aligned; a text wider than the rectangle starts left of it.
    nX = (uFormat & KETextFormat_Center) ? nLeft + (nRight - nLeft - nWidth) / 2 : nRight - nWidth;
  }
  // The pixel size stands for the line height: top 0, bottom 40 and size 16 give y 12.
  if (uFormat & KETextFormat_VCenter)
    nY = nTop + (nBottom - nTop - pFace->GetPixelSize()) / 2;
  else if (uFormat & KETextFormat_Bottom)
    nY = nBottom - pFace->GetPixelSize();

  if (nEdgeMode != KEEdgeMode_None && dwEdgeColour == 0)
    dwEdgeColour = kKERenderer_DefaultEdgeColour;
  // The clip is the given rectangle, not the aligned position, so edge passes shifted outside it
  // are cut too.
  const int clip[4] = {nLeft, nTop, nRight, nBottom};
  int nPasses = 0;
  for (const KERenderer_TextPass& pass : EdgePasses(nEdgeMode)) {
    DrawPass(pFace, text, nX + pass.nDx, nY + pass.nDy, dwEdgeColour, clip, bClip);
    ++nPasses;
  }
  DrawPass(pFace, text, nX, nY, dwColour, clip, bClip);
  // Outline mode, for example, returns 9: eight edge passes and the text.
  return nPasses + 1;
}

void CKERenderer_FontManager::DrawPass(CKERenderer_FontFace* pFace, const std::u16string& text,
                                       int nX, int nY, uint32_t dwColour, const int clip[4],
                                       bool bClip) {
  // Every pass is counted, even one that draws no glyph.
  m_Device.CountTextPass();
  const int nBaseline = nY + pFace->GetAscent();
  int nPen = nX;
  for (char16_t wch : text) {
    const CKERenderer_Glyph* pGlyph = pFace->GetGlyph(wch);
    if (!pGlyph) continue;
    if (bClip && nPen >= clip[2]) break;  // every further glyph lies right of the rectangle
    if (pGlyph->bHasPixels) {
      // The glyph's top sits nTop above the baseline: pen 100, bearing 1, baseline 13 and nTop 11
      // give a corner at (101, 2).
      float fLeft = static_cast<float>(nPen + pGlyph->nLeft);
      float fTop = static_cast<float>(nBaseline - pGlyph->nTop);
      float fRight = fLeft + pGlyph->nWidth;
      float fBottom = fTop + pGlyph->nHeight;
      float fSrcLeft = static_cast<float>(pGlyph->nAtlasX);
      float fSrcTop = static_cast<float>(pGlyph->nAtlasY);
      float fSrcRight = fSrcLeft + pGlyph->nWidth;
      float fSrcBottom = fSrcTop + pGlyph->nHeight;
      if (bClip) {
        // Glyphs are drawn one texel per pixel, so cutting the rectangle
        // cuts the source by the same amounts.
        const float fCutLeft = std::max(0.0f, clip[0] - fLeft);
        const float fCutTop = std::max(0.0f, clip[1] - fTop);
        // A glyph starting at x 95 and 10 wide, under a right edge of 100, loses 5 pixels and 5
        // texels.
        const float fCutRight = std::max(0.0f, fRight - clip[2]);
        const float fCutBottom = std::max(0.0f, fBottom - clip[3]);
        fLeft += fCutLeft;
        fSrcLeft += fCutLeft;
        fTop += fCutTop;
        fSrcTop += fCutTop;
        fRight -= fCutRight;
        fSrcRight -= fCutRight;
        fBottom -= fCutBottom;
        fSrcBottom -= fCutBottom;
      }
      // The cuts leave a glyph wholly outside the rectangle empty or inverted, and it is not
      // drawn.
      if (fRight > fLeft && fBottom > fTop) {
        m_Device.DrawQuad(KERenderer_Rect{fLeft, fTop, fRight - fLeft, fBottom - fTop},
                          pGlyph->pAtlas,
                          KERenderer_SourceRect{fSrcLeft, fSrcTop, fSrcRight, fSrcBottom},
                          dwColour, KEDrawMode_Normal);
      }
    }
    // The pen moves for spaces and for glyphs that were cut away, so later glyphs keep their
    // places.
    nPen += pGlyph->nAdvance;
  }
}
