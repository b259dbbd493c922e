// A font file handed to FreeType as a stream: FreeType reads the pieces it
// needs (the tables it keeps, then each glyph's outline when the glyph is
// first drawn) instead of the whole file being held in memory. Font
// collections of 15 to 20 MB thus cost only what FreeType keeps of them.
#pragma once

#include <memory>

class CKEKernal_File;
struct FT_StreamRec_;

class CKERenderer_FontStream {
 public:
  // Reads from the file, which stays open for the stream's life. Streams of
  // faces of the same file may share it: every read says where it starts.
  explicit CKERenderer_FontStream(std::shared_ptr<CKEKernal_File> pFile);
  ~CKERenderer_FontStream();
  CKERenderer_FontStream(const CKERenderer_FontStream&) = delete;
  CKERenderer_FontStream& operator=(const CKERenderer_FontStream&) = delete;

  // The stream to open a face on (FT_OPEN_STREAM); it must outlive the face.
  FT_StreamRec_* GetStream() const { return m_pStream.get(); }

 private:
  static unsigned long Read(FT_StreamRec_* pStream, unsigned long uOffset, unsigned char* pBuffer,
                            unsigned long uCount);

  std::shared_ptr<CKEKernal_File> m_pFile;
  std::unique_ptr<FT_StreamRec_> m_pStream;
};
