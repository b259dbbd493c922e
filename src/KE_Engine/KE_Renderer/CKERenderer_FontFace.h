// A FreeType face at one pixel size with its glyph cache: every UTF-16 code
// unit is rendered once into a 512 x 512 atlas texture (white pixels whose
// alpha is the coverage) and reused from there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_GlyphAtlasPacker.h"

class CKERenderer_FontStream;
class CKERenderer_ResourceManager;
class CKERenderer_Texture;
struct FT_LibraryRec_;
struct FT_FaceRec_;

// One cached glyph: where it sits in which atlas, its bitmap bearing (left,
// and top above the baseline) and its advance, all in pixels.
struct CKERenderer_Glyph {
  CKERenderer_Texture* pAtlas = nullptr;
  bool bHasPixels = false;  // false for a glyph with an empty bitmap (a space)
  int nAtlasX = 0;
  int nAtlasY = 0;
  int nWidth = 0;
  int nHeight = 0;
  int nLeft = 0;
  int nTop = 0;
  int nAdvance = 0;
};

class CKERenderer_FontFace {
 public:
  // Opens face 0 of the font bytes (a font collection gives its first face)
  // at the pixel size; IsOpen tells whether FreeType took them. The bytes are
  // kept for the face's life, shared with the other faces of the same file.
  CKERenderer_FontFace(FT_LibraryRec_* pLibrary, CKERenderer_ResourceManager& resources,
                       const std::string& strName,
                       std::shared_ptr<const std::vector<uint8_t>> pFontBytes, int nPixelSize);
  // The same on a font file read piece by piece; the face owns the stream.
  CKERenderer_FontFace(FT_LibraryRec_* pLibrary, CKERenderer_ResourceManager& resources,
                       const std::string& strName, std::unique_ptr<CKERenderer_FontStream> pStream,
                       int nPixelSize);
  ~CKERenderer_FontFace();
  CKERenderer_FontFace(const CKERenderer_FontFace&) = delete;
  CKERenderer_FontFace& operator=(const CKERenderer_FontFace&) = delete;

  bool IsOpen() const { return m_pFace != nullptr; }
  const std::string& GetName() const { return m_strName; }
  int GetPixelSize() const { return m_nPixelSize; }
  // Distance from the top of a line to its baseline.
  int GetAscent() const { return m_nAscent; }

  // The glyph of a code unit, rendered on first use. A code unit the face has
  // no glyph for gives the face's missing-glyph box; a glyph with an empty
  // bitmap takes a box of the pixel size and no pixels. Null only when the
  // face is not open or FreeType fails on it.
  const CKERenderer_Glyph* GetGlyph(char16_t wch);

  // Width of a GBK text laid out glyph by glyph (sum of the advances).
  int GetTextWidth(const char* szGbk);
  int GetTextWidth(const std::u16string& text);
  // Width of the glyph box of the first character of a GBK text: its
  // bitmap's left offset plus its width (never below 0). A glyph without
  // pixels (a space) counts as its box of the pixel size. 0 without a glyph.
  int GetGlyphBoxWidth(const char* szGbk);

  // The atlases made so far, oldest first.
  const std::vector<CKERenderer_Texture*>& GetAtlases() const { return m_Atlases; }

 private:
  // Opens face 0 of the bytes or the stream, whichever the face was given.
  void Open(FT_LibraryRec_* pLibrary);
  bool RenderGlyph(char16_t wch, CKERenderer_Glyph* pGlyph);
  bool StoreBitmap(const uint32_t* pPixels, int nWidth, int nHeight, CKERenderer_Glyph* pGlyph);

  CKERenderer_ResourceManager& m_Resources;
  std::string m_strName;
  std::shared_ptr<const std::vector<uint8_t>> m_pFontBytes;
  std::unique_ptr<CKERenderer_FontStream> m_pStream;
  int m_nPixelSize;
  int m_nAscent = 0;
  FT_FaceRec_* m_pFace = nullptr;
  CKERenderer_GlyphAtlasPacker m_Packer;
  std::vector<CKERenderer_Texture*> m_Atlases;
  std::map<char16_t, CKERenderer_Glyph> m_Glyphs;
};
