// A read-only view of a data file: either a whole loose file (owning its
// stream), one entry inside a pack (sharing the pack's stream) or one entry of
// a pack held in memory (reading the pack's bytes). The view
// knows where its bytes begin and end in stream coordinates and removes the
// content scrambling of pack entries while reading.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CKEKernal_File {
 public:
  // A view on fFile covering [nBegin, nEnd). bOwnsStream: the view closes the
  // stream when destroyed (loose files); pack entries leave it open.
  CKEKernal_File(FILE* fFile, const std::string& strName, int nEncrypt, int nBegin, int nEnd,
                 bool bOwnsStream);
  // A view on [nBegin, nEnd) of a pack's bytes held in memory; positions are
  // offsets into pImage, which must outlive the view.
  CKEKernal_File(const uint8_t* pImage, const std::string& strName, int nEncrypt, int nBegin,
                 int nEnd);
  virtual ~CKEKernal_File();
  CKEKernal_File(const CKEKernal_File&) = delete;
  CKEKernal_File& operator=(const CKEKernal_File&) = delete;

  // Reads up to uCount items of uSize bytes from the current position and
  // returns the number of bytes read (a whole multiple of uSize). Never reads
  // past the end of the view.
  virtual unsigned Read(void* pMemBuffer, unsigned uSize, unsigned uCount);

  // Moves to an offset relative to the beginning (origin 0 or -1), the current
  // position (1) or the end (2). Returns 0, or -1 without a stream, with
  // another origin or when the target lies outside the view.
  int Seek(int nOffset, int nOrigin);

  // Moves to begin + nOffset and returns the previous position relative to the
  // beginning.
  int SetPosition(int nOffset);

  // True at the end of the view.
  bool Eof();

  int GetSize() const { return m_nEndTell - m_nBeginTell; }
  int Tell() const { return m_nCurTell - m_nBeginTell; }
  const std::string& GetName() const { return m_strName; }
  bool IsContentScrambled() const { return m_nEncrypt != 0; }
  // The underlying stream (null for a view on memory); a pack hands its own to
  // the views of its entries.
  FILE* GetStream() const { return m_fFile; }

 protected:
  // Seek and read of the underlying stream, then removal of the content
  // scrambling; the caller holds whatever lock the stream needs.
  unsigned ReadAtCurrent(void* pMemBuffer, unsigned uSize, unsigned uCount);
  bool CheckReadable(const void* pMemBuffer, int nLine) const;
  bool HasSource() const { return m_fFile || m_pImage; }

  FILE* m_fFile;
  const uint8_t* m_pImage = nullptr;
  std::string m_strName;
  int m_nEncrypt;
  int m_nBeginTell;
  int m_nEndTell;
  int m_nCurTell;
  bool m_bOwnsStream;
};
