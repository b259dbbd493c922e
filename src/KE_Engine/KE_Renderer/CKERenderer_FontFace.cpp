/*
 * Opens a FreeType face at one pixel size from a stream or from bytes in memory, then renders each
 * UTF-16 code unit the first time it is asked for and caches the result by code unit. RenderGlyph
 * turns FreeType's coverage bitmap into white pixels whose alpha is the coverage. StoreBitmap asks
 * the packer for a spot and makes atlas textures through the resource manager whenever a new atlas
 * begins. The face releases its atlases to the resource manager when it is destroyed, and text
 * widths are sums of the cached advances.
 */
#include "KE_Renderer/CKERenderer_FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "KE_Renderer/CKERenderer_FontStream.h"
#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/charset.h"

CKERenderer_FontFace::CKERenderer_FontFace(FT_LibraryRec_* pLibrary,
                                           CKERenderer_ResourceManager& resources,
                                           const std::string& strName,
                                           std::shared_ptr<const std::vector<uint8_t>> pFontBytes,
                                           int nPixelSize)
    : m_Resources(resources),
      m_strName(strName),
      m_pFontBytes(std::move(pFontBytes)),
      m_nPixelSize(nPixelSize),
      m_Packer(nPixelSize) {
  Open(pLibrary);
}

CKERenderer_FontFace::CKERenderer_FontFace(FT_LibraryRec_* pLibrary,
                                           CKERenderer_ResourceManager& resources,
                                           const std::string& strName,
                                           std::unique_ptr<CKERenderer_FontStream> pStream,
                                           int nPixelSize)
    : m_Resources(resources),
      m_strName(strName),
      m_pStream(std::move(pStream)),
      m_nPixelSize(nPixelSize),
      m_Packer(nPixelSize) {
  Open(pLibrary);
}

void CKERenderer_FontFace::Open(FT_LibraryRec_* pLibrary) {
  // A size of zero or less, or one as large as the atlas, leaves the face closed, so IsOpen
  // reports false.
  if (!pLibrary || m_nPixelSize <= 0 || m_nPixelSize >= CKERenderer_GlyphAtlasPacker::kAtlasSize)
    return;
  FT_Open_Args args = {};
  // The stream is used when it has a non-zero size; with neither a stream nor bytes, the face
  // stays closed.
  if (m_pStream && m_pStream->GetStream() && m_pStream->GetStream()->size > 0) {
    args.flags = FT_OPEN_STREAM;
    args.stream = m_pStream->GetStream();
  } else if (m_pFontBytes && !m_pFontBytes->empty()) {
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = m_pFontBytes->data();
    args.memory_size = static_cast<FT_Long>(m_pFontBytes->size());
  } else {
    return;
  }
  FT_Face pFace = nullptr;
  if (FT_Open_Face(pLibrary, &args, 0, &pFace) != 0) return;
  // A width of 0 lets FreeType take the width from the height; on failure the face is freed and
  // m_pFace stays null.
  if (FT_Set_Pixel_Sizes(pFace, 0, static_cast<FT_UInt>(m_nPixelSize)) != 0) {
    FT_Done_Face(pFace);
    return;
  }
  m_pFace = pFace;
  // The baseline sits at the face's ascent, never lower than the line.
  m_nAscent = std::min<int>(m_nPixelSize, static_cast<int>(pFace->size->metrics.ascender >> 6));
  // The ascender is 26.6 fixed point, so 992 gives 15 pixels; a face reporting zero or less falls
  // back to the pixel size.
  if (m_nAscent <= 0) m_nAscent = m_nPixelSize;
}

CKERenderer_FontFace::~CKERenderer_FontFace() {
  for (CKERenderer_Texture* pAtlas : m_Atlases) m_Resources.ReleaseTexture(pAtlas);
  // The face is closed in the body, before any member is destroyed, so the stream or bytes it
  // reads from are still alive.
  if (m_pFace) FT_Done_Face(m_pFace);
}

const CKERenderer_Glyph* CKERenderer_FontFace::GetGlyph(char16_t wch) {
  auto it = m_Glyphs.find(wch);
  if (it != m_Glyphs.end()) return &it->second;
  if (!m_pFace) return nullptr;
  CKERenderer_Glyph glyph;
  // A glyph that failed is not cached, so each later request tries FreeType again.
  if (!RenderGlyph(wch, &glyph)) return nullptr;
  // std::map keeps its nodes in place on later inserts, so the returned pointer stays valid for
  // the face's life.
  return &m_Glyphs.emplace(wch, glyph).first->second;
}

bool CKERenderer_FontFace::RenderGlyph(char16_t wch, CKERenderer_Glyph* pGlyph) {
  // The next load overwrites the slot's bitmap, so its pixels are copied out before this returns.
  if (FT_Load_Char(m_pFace, wch, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot pSlot = m_pFace->glyph;
  const FT_Bitmap& bitmap = pSlot->bitmap;
  pGlyph->nAdvance = static_cast<int>(pSlot->advance.x >> 6);
  pGlyph->nLeft = pSlot->bitmap_left;
  pGlyph->nTop = pSlot->bitmap_top;
  if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) {
    // A space: a box of the pixel size in the atlas, without pixels.
    pGlyph->bHasPixels = false;
    // Null pixels reserve the box in the packer without writing to the atlas.
    return StoreBitmap(nullptr, m_nPixelSize, m_nPixelSize, pGlyph);
  }
  const int nWidth = std::min<int>(static_cast<int>(bitmap.width),
                                   CKERenderer_GlyphAtlasPacker::kAtlasSize - 1);
  // The height is capped at one packer row, the pixel size + 1: at 16 pixels, a 20-row bitmap
  // keeps 17 rows.
  const int nHeight = std::min<int>(static_cast<int>(bitmap.rows), m_nPixelSize + 1);
  std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y) {
    const unsigned char* pRow = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < nWidth; ++x) {
      uint32_t uCoverage = 0;
      // A mono bitmap holds one bit per pixel with the leftmost in the high bit, so x 10 reads
      // byte 1 with mask 0x20; otherwise each byte is a coverage value.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        uCoverage = (pRow[x >> 3] & (0x80 >> (x & 7))) ? 0xFF : 0;
      else
        uCoverage = pRow[x];
      // Coverage 0x80 gives 0x80FFFFFF, so the quad's colour alone decides the tint.
      pixels[static_cast<size_t>(y) * nWidth + x] = (uCoverage << 24) | 0xFFFFFFu;
    }
  }
  pGlyph->bHasPixels = true;
  return StoreBitmap(pixels.data(), nWidth, nHeight, pGlyph);
}

bool CKERenderer_FontFace::StoreBitmap(const uint32_t* pPixels, int nWidth, int nHeight,
                                       CKERenderer_Glyph* pGlyph) {
  const CKERenderer_GlyphAtlasPacker::Placement placement = m_Packer.Place(nWidth);
  // The empty check covers an earlier failed atlas creation: the packer has moved on, so the next
  // glyph is not at (0, 0) yet still needs an atlas.
  if (placement.bNewAtlas || m_Atlases.empty()) {
    CKERenderer_Texture* pAtlas = m_Resources.CreateAtlasTexture(
        CKERenderer_GlyphAtlasPacker::kAtlasSize, CKERenderer_GlyphAtlasPacker::kAtlasSize);
    if (!pAtlas) return false;
    m_Atlases.push_back(pAtlas);
  }
  CKERenderer_Texture* pAtlas = m_Atlases.back();
  // A glyph taller than the row (a rare tall bitmap) is cut to what the atlas holds.
  nHeight = std::min(nHeight, CKERenderer_GlyphAtlasPacker::kAtlasSize - placement.nY);
  pGlyph->pAtlas = pAtlas;
  pGlyph->nAtlasX = placement.nX;
  pGlyph->nAtlasY = placement.nY;
  pGlyph->nWidth = nWidth;
  pGlyph->nHeight = nHeight;
  // The packer only hands out space no glyph has taken yet.
  if (pPixels) pAtlas->WriteFreshPixels(placement.nX, placement.nY, nWidth, nHeight, pPixels);
  return true;
}

int CKERenderer_FontFace::GetTextWidth(const char* szGbk) {
  if (!szGbk) return 0;
  return GetTextWidth(platform::GbkToUtf16(szGbk));
}

int CKERenderer_FontFace::GetGlyphBoxWidth(const char* szGbk) {
  if (!szGbk || !*szGbk) return 0;
  const std::u16string text = platform::GbkToUtf16(szGbk);
  if (text.empty()) return 0;
  const CKERenderer_Glyph* pGlyph = GetGlyph(text[0]);
  if (!pGlyph) return 0;
  if (!pGlyph->bHasPixels) return pGlyph->nWidth;
  // A bearing of -1 with width 8 gives 7; a bearing of -5 with width 3 gives 0.
  return std::max(0, pGlyph->nLeft + pGlyph->nWidth);
}

int CKERenderer_FontFace::GetTextWidth(const std::u16string& text) {
  int nWidth = 0;
  for (char16_t wch : text) {
    if (const CKERenderer_Glyph* pGlyph = GetGlyph(wch)) nWidth += pGlyph->nAdvance;
  }
  return nWidth;
}
