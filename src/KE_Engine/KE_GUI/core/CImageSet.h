// The image pieces a window draws: a piece is a texture file (loaded on
// demand through the drawing backend), a source rectangle in texels, an
// offset inside the window, an ARGB tint and a draw mode. A set is a vector
// of pieces plus a name and an integer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KE_GUI/core/OrbTypes.h"

namespace OrbGui {

}  // namespace OrbGui

class CKERenderer_Texture;

namespace OrbGui {

// The tint that means "no tint": opaque black is treated as plain texture
// colour by PtInImage and as opaque pieces by the default sets.
constexpr uint32_t kPieceNoTint = 0xFF000000u;

class CImagePiece {
 public:
  CImagePiece() = default;
  CImagePiece(const CImagePiece& o);
  CImagePiece& operator=(const CImagePiece& o);
  CImagePiece(CImagePiece&& o) noexcept;
  CImagePiece& operator=(CImagePiece&& o) noexcept;
  ~CImagePiece();

  // Replaces the texture file; keeps the loaded texture when the file is the
  // same. False when a file is named but its texture cannot be had.
  bool SetTexture(const std::string& strFile);
  const std::string& GetFile() const { return m_strFile; }
  bool HasTexture() const { return !m_strFile.empty(); }

  // The texture, loaded now when it is not yet (null when there is none or
  // it cannot be had; a failed load is not tried again until Unload).
  CKERenderer_Texture* GetTexture();
  bool LoadFailed() const { return m_bLoadFailed; }
  // Drops the texture reference; with bFree false the reference is forgotten
  // without being given back (shared pieces).
  void Unload(bool bFree = true);

  OrbRectF m_rcSource;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  uint32_t m_uColour = kPieceNoTint;
  int m_nMode = 0;

 private:
  std::string m_strFile;
  CKERenderer_Texture* m_pTexture = nullptr;
  bool m_bLoadFailed = false;
};

class CImageSet {
 public:
  std::vector<CImagePiece> m_vecPieces;
  std::string m_strName;
  int m_nValue = 0;

  bool IsEmpty() const { return m_vecPieces.empty(); }
  // Replaces piece nIndex (the set grows to hold it). False, after the
  // engine assertion "NULL != pTex", when the texture cannot be had.
  bool SetPiece(size_t nIndex, const char* szTextureFile, const OrbRectF& rcSource, int nOffsetX,
                int nOffsetY, uint32_t uColour, int nMode);
  // Loads every piece's texture.
  void Load();
  // Gives every texture back (they load again on demand).
  void Unload();
  // Removes every piece; with bFree false the textures are not given back.
  void Clear(bool bFree = true);
};

}  // namespace OrbGui
