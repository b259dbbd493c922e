/*
 * Wraps a shared font file in a FreeType stream record whose read callback seeks to each requested
 * offset before reading.
 */
#include "KE_Renderer/CKERenderer_FontStream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <climits>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"

CKERenderer_FontStream::CKERenderer_FontStream(std::shared_ptr<CKEKernal_File> pFile)
    : m_pFile(std::move(pFile)), m_pStream(std::make_unique<FT_StreamRec_>()) {
  // A null file gives size 0, which the face treats as no stream.
  m_pStream->size = m_pFile ? static_cast<unsigned long>(m_pFile->GetSize()) : 0;
  m_pStream->descriptor.pointer = m_pFile.get();
  m_pStream->read = &CKERenderer_FontStream::Read;
  m_pStream->close = nullptr;  // the file goes with this object
}

CKERenderer_FontStream::~CKERenderer_FontStream() = default;

// FreeType's read callback: a count of 0 only moves (0 for success); any
// other count reads and returns the bytes read.
unsigned long CKERenderer_FontStream::Read(FT_StreamRec_* pStream, unsigned long uOffset,
                                           unsigned char* pBuffer, unsigned long uCount) {
  auto* pFile = static_cast<CKEKernal_File*>(pStream->descriptor.pointer);
  // Offsets above INT_MAX cannot be passed to Seek and count as unreachable.
  const bool bReachable = pFile && uOffset <= static_cast<unsigned long>(INT_MAX) &&
                          pFile->Seek(static_cast<int>(uOffset), 0) == 0;
  if (uCount == 0) return bReachable ? 0 : 1;
  if (!bReachable || !pBuffer) return 0;
  // Read takes an unsigned count, so larger requests are capped at UINT_MAX.
  if (uCount > static_cast<unsigned long>(UINT_MAX)) uCount = UINT_MAX;
  return pFile->Read(pBuffer, 1, static_cast<unsigned>(uCount));
}
