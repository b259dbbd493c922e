/*
 * Manages texture references for image pieces and sets. Each piece loads its texture on demand
 * through COrbDraw in GetTexture and remembers a failed load so that it is not retried. Unload
 * gives the reference back. Copies start without a texture, while moves hand theirs over. Sets
 * grow on SetPiece and can load, unload or clear all of their pieces.
 */
#include "KE_GUI/core/CImageSet.h"

#include "KE_GUI/core/COrbDraw.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace OrbGui {

// A copy shares the file but not the texture reference: it takes its own
// reference on first use.
CImagePiece::CImagePiece(const CImagePiece& o)
    : m_rcSource(o.m_rcSource),
      m_nOffsetX(o.m_nOffsetX),
      m_nOffsetY(o.m_nOffsetY),
      m_uColour(o.m_uColour),
      m_nMode(o.m_nMode),
      m_strFile(o.m_strFile) {}

CImagePiece& CImagePiece::operator=(const CImagePiece& o) {
  if (this == &o) return *this;
  // With the same file the loaded texture is kept; with another file the old reference is given
  // back first, and the new one loads on demand.
  if (m_strFile != o.m_strFile) Unload();
  m_rcSource = o.m_rcSource;
  m_nOffsetX = o.m_nOffsetX;
  m_nOffsetY = o.m_nOffsetY;
  m_uColour = o.m_uColour;
  m_nMode = o.m_nMode;
  m_strFile = o.m_strFile;
  return *this;
}

CImagePiece::CImagePiece(CImagePiece&& o) noexcept
    : m_rcSource(o.m_rcSource),
      m_nOffsetX(o.m_nOffsetX),
      m_nOffsetY(o.m_nOffsetY),
      m_uColour(o.m_uColour),
      m_nMode(o.m_nMode),
      m_strFile(std::move(o.m_strFile)),
      m_pTexture(o.m_pTexture) {
  // The source loses the pointer so that its destructor does not give the same reference back a
  // second time.
  o.m_pTexture = nullptr;
}

CImagePiece& CImagePiece::operator=(CImagePiece&& o) noexcept {
  if (this == &o) return *this;
  Unload();
  m_rcSource = o.m_rcSource;
  m_nOffsetX = o.m_nOffsetX;
  m_nOffsetY = o.m_nOffsetY;
  m_uColour = o.m_uColour;
  m_nMode = o.m_nMode;
  m_strFile = std::move(o.m_strFile);
  m_pTexture = o.m_pTexture;
  o.m_pTexture = nullptr;
  return *this;
}

CImagePiece::~CImagePiece() { Unload(); }

bool CImagePiece::SetTexture(const std::string& strFile) {
  // A file that is the same and already loaded, or an empty name repeated, succeeds with no
  // change.
  if (strFile == m_strFile && (m_pTexture || strFile.empty())) return true;
  // A file whose load already failed is not retried until Unload runs or a different file is set.
  if (strFile == m_strFile && m_bLoadFailed) return false;
  Unload();
  m_strFile = strFile;
  // An empty name leaves the piece without a texture and counts as success.
  return strFile.empty() || GetTexture() != nullptr;
}

CKERenderer_Texture* CImagePiece::GetTexture() {
  if (!m_pTexture && !m_bLoadFailed && !m_strFile.empty()) {
    m_pTexture = COrbDraw::GetTexture(m_strFile);
    m_bLoadFailed = m_pTexture == nullptr;
  }
  return m_pTexture;
}

void CImagePiece::Unload(bool bFree) {
  // With bFree false the pointer is forgotten without being released; the failed flag is reset
  // either way, so the next GetTexture tries again.
  if (m_pTexture && bFree) COrbDraw::ReleaseTexture(m_pTexture);
  m_pTexture = nullptr;
  m_bLoadFailed = false;
}

bool CImageSet::SetPiece(size_t nIndex, const char* szTextureFile, const OrbRectF& rcSource,
                         int nOffsetX, int nOffsetY, uint32_t uColour, int nMode) {
  // Example: a set of 2 pieces given index 4 grows to 5, and pieces 2 and 3 keep their default
  // values.
  if (nIndex >= m_vecPieces.size()) m_vecPieces.resize(nIndex + 1);
  CImagePiece& piece = m_vecPieces[nIndex];
  piece.m_rcSource = rcSource;
  piece.m_nOffsetX = nOffsetX;
  piece.m_nOffsetY = nOffsetY;
  piece.m_uColour = uColour;
  piece.m_nMode = nMode;
  const bool bOk = piece.SetTexture(szTextureFile ? szTextureFile : "");
  if (!bOk) KEKernal_AssertFailed("NULL != pTex", "src/KE_Engine/KE_GUI/core/CImageSet", __LINE__);
  return bOk;
}

void CImageSet::Load() {
  for (CImagePiece& piece : m_vecPieces) piece.GetTexture();
}

void CImageSet::Unload() {
  for (CImagePiece& piece : m_vecPieces) piece.Unload();
}

void CImageSet::Clear(bool bFree) {
  for (CImagePiece& piece : m_vecPieces) piece.Unload(bFree);
  m_vecPieces.clear();
}

}  // namespace OrbGui
