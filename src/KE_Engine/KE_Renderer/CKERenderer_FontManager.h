// The FreeType font manager: opens faces and draws GBK text with them,
// outlined by the edge modes, clipped to a rectangle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_Types.h"

class CKEKernal_File;
class CKERenderer_Device;
class CKERenderer_FontFace;
class CKERenderer_ResourceManager;
struct FT_LibraryRec_;

// One whole-string pass of text: its offset from where the text is placed.
struct KERenderer_TextPass {
  int nDx;
  int nDy;
};

class CKERenderer_FontManager {
 public:
  CKERenderer_FontManager(CKERenderer_ResourceManager& resources, CKERenderer_Device& device);
  ~CKERenderer_FontManager();
  CKERenderer_FontManager(const CKERenderer_FontManager&) = delete;
  CKERenderer_FontManager& operator=(const CKERenderer_FontManager&) = delete;

  // Opens face 0 of a font file (read through the data file access) at a
  // pixel size; null (and a log line) when the file is missing or not a font.
  // The manager owns the face. FreeType reads the file piece by piece as it
  // needs it, so a face holds the file open, not its bytes; a file is opened
  // once and every face opened from it reads through it.
  CKERenderer_FontFace* CreateFontFace(const char* szPath, int nPixelSize);
  CKERenderer_FontFace* CreateFontFaceFromMemory(const char* szName, const uint8_t* pData,
                                                 size_t uSize, int nPixelSize);

  // The outline passes of an edge mode, in drawing order (none for 0 and
  // for 5 and above).
  static std::vector<KERenderer_TextPass> EdgePasses(int nEdgeMode);

  // Stores the edge mode and colours for the next DrawText that passes none.
  void SetTextColours(int nEdgeMode, uint32_t dwTextColour, uint32_t dwEdgeColour);

  // Draws a GBK text in the rectangle: the outline passes in the edge colour
  // (0xE5000000 when an edge mode is set and the colour is 0), then the text
  // in its colour; each pass lays the glyphs out from the rectangle's left
  // edge by bearing and advance. uFormat: KETextFormat_ flags. Glyphs are cut
  // to the rectangle unless KETextFormat_NoClip. Returns the number of passes
  // drawn (0 when there was nothing to draw).
  int DrawText(CKERenderer_FontFace* pFace, const char* szText, int nLeft, int nTop, int nRight,
               int nBottom, unsigned uFormat, uint32_t dwColour, uint32_t dwEdgeColour,
               int nEdgeMode);
  // The same with the mode and colours of SetTextColours.
  int DrawText(CKERenderer_FontFace* pFace, const char* szText, int nLeft, int nTop, int nRight,
               int nBottom, unsigned uFormat);

 private:
  // Takes an open face over; null (and a log line) for one FreeType refused.
  CKERenderer_FontFace* Keep(std::unique_ptr<CKERenderer_FontFace> pFace);
  void DrawPass(CKERenderer_FontFace* pFace, const std::u16string& text, int nX, int nY,
                uint32_t dwColour, const int clip[4], bool bClip);

  CKERenderer_ResourceManager& m_Resources;
  CKERenderer_Device& m_Device;
  FT_LibraryRec_* m_pLibrary = nullptr;
  std::vector<std::unique_ptr<CKERenderer_FontFace>> m_Faces;
  // The open font files, by path.
  std::map<std::string, std::shared_ptr<CKEKernal_File>> m_FontFiles;
  int m_nEdgeMode = KEEdgeMode_None;
  uint32_t m_dwTextColour = 0xFFFFFFFFu;
  uint32_t m_dwEdgeColour = 0;
};
