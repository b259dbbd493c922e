// One opened ".wdf" pack: its unscrambled index and its stream, shared by the
// views of its entries. Packs are opened once and live until the process ends.
//
// Layout (little-endian): magic "PFDW" (0x57444650), content scrambling flag
// (low byte), entry count, index offset; the entries' bytes; the index of 16
// bytes per entry (name hash, size, offset, a further word). Header and index
// are stored scrambled by the keystream of CKEKernal_PackCipher.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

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

  // A new view on an entry, or null when the pack has no such entry.
  virtual CKEKernal_File* OpenEntry(const char* szEntryPath);

  bool QueryEntry(const char* szEntryPath, KEKernal_PackEntryInfo* pInfo) const;

  size_t GetEntryCount() const { return m_mapIndex.size(); }
  const std::string& GetBaseName() const { return m_strBaseName; }

 private:
  bool ReadIndex(const char* szPackPath, int nCount, uint32_t uIndexOffset);

  uint8_t m_byEncrypt = 0;
  std::map<uint32_t, KEKernal_PackEntryInfo> m_mapIndex;
  CKEKernal_PackCipher m_Cipher;
  CKEKernal_File* m_pPackFile = nullptr;
  std::string m_strBaseName;
  std::mutex m_Lock;
};
