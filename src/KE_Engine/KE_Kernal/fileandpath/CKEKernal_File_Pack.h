// One opened ".wdf" pack: its unscrambled index and its stream (or its bytes in
// memory), shared by the views of its entries. Packs are opened once and live
// until the process ends.
//
// Layout (little-endian): magic "PFDW" (0x57444650), content scrambling flag
// (low byte), entry count, index offset; the entries' bytes; the index of 16
// bytes per entry (name hash, size, offset, a further word). Header and index
// are stored scrambled by the keystream of CKEKernal_PackCipher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_PackCipher.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"

class CKEKernal_File;

class CKEKernal_File_Pack {
 public:
  static constexpr uint32_t kMagic = 0x57444650u;
  static constexpr int kHeaderSize = 16;
  static constexpr int kIndexEntrySize = 16;

  CKEKernal_File_Pack();
  virtual ~CKEKernal_File_Pack();
  CKEKernal_File_Pack(const CKEKernal_File_Pack&) = delete;
  CKEKernal_File_Pack& operator=(const CKEKernal_File_Pack&) = delete;

  // Reads the header and the index of a pack opened as a loose file (the pack
  // takes the view over). A short or foreign header, or an index that does
  // not fit in the file, leaves the pack without entries and gives false.
  bool Open(const char* szPackPath, CKEKernal_File* pPackFile);

  // The same for a pack's bytes held in memory: the pack keeps a copy, and
  // the views of its entries read from that copy. Both forms parse with the
  // same header and index readers and give the same entries and log lines.
  bool OpenBytes(const char* szPackPath, const void* pBytes, size_t uSize);

  // A new view on an entry, or null when the pack has no such entry. Views of
  // a pack on disk share its stream and lock; views of a pack in memory read
  // its bytes.
  virtual CKEKernal_File* OpenEntry(const char* szEntryPath);

  bool QueryEntry(const char* szEntryPath, KEKernal_PackEntryInfo* pInfo) const;

  size_t GetEntryCount() const { return m_mapIndex.size(); }
  const std::string& GetBaseName() const { return m_strBaseName; }

 private:
  struct Header {
    int nCount = 0;
    uint32_t uIndexOffset = 0;
  };

  void SetBaseName(const char* szPackPath);
  // Unscrambles a copy of the 16 header bytes; false for a foreign magic.
  bool ParseHeader(const uint8_t* pStored, Header* pHeader);
  // False when the index does not lie inside a pack of nPackSize bytes.
  static bool IndexFits(const char* szPackPath, const Header& header, int64_t nPackSize);
  // Unscrambles the index block in place and keeps the entries that lie
  // inside the pack.
  void ParseIndex(const char* szPackPath, uint8_t* pIndex, int64_t nEntries, int64_t nPackSize);

  uint8_t m_byEncrypt = 0;
  std::map<uint32_t, KEKernal_PackEntryInfo> m_mapIndex;
  CKEKernal_PackCipher m_Cipher;
  CKEKernal_File* m_pPackFile = nullptr;
  std::vector<uint8_t> m_vecImage;  // the pack's bytes, for a pack opened in memory
  std::string m_strBaseName;
  std::mutex m_Lock;
};
