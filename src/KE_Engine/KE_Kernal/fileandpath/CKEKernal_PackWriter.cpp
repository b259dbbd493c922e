/*
 * Collects entries in memory and serialises them as a pack. Build writes the header, the entries'
 * bytes and the index with a fresh cipher whose block order matches the reader's, and WriteTo
 * stores the result. AddEntry rejects duplicate hashes and totals past INT_MAX, so every offset
 * fits the reader's int positions.
 */
#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"

#include <climits>
#include <cstdio>

#include "KE_Kernal/fileandpath/CKEKernal_File_Pack.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackCipher.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "platform/file_system.h"

namespace {

void PutLE32(uint8_t* p, uint32_t uValue) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(uValue >> (8 * i));
}

}  // namespace

bool CKEKernal_PackWriter::AddEntry(const std::string& strEntryPath, const std::string& strData,
                                    uint32_t uExtra, std::string* pstrError) {
  const uint32_t uHash = NameHash(strEntryPath.c_str());
  if (!m_setHashes.insert(uHash).second) {
    if (pstrError) *pstrError = "another entry has the same name hash: " + strEntryPath;
    return false;
  }
  // The total counts the header, all data so far and one index block per entry, including the new
  // one.
  const uint64_t uTotal = CKEKernal_File_Pack::kHeaderSize + m_uContentBytes + strData.size() +
                          static_cast<uint64_t>(m_vecEntries.size() + 1) *
                              CKEKernal_File_Pack::kIndexEntrySize;
  if (uTotal > static_cast<uint64_t>(INT_MAX)) {
    // The hash is released so the same path can be added later, for example with smaller data.
    m_setHashes.erase(uHash);
    if (pstrError) *pstrError = "pack would exceed 2 GB with: " + strEntryPath;
    return false;
  }
  m_vecEntries.push_back({uHash, strData, uExtra});
  m_uContentBytes += strData.size();
  return true;
}

std::string CKEKernal_PackWriter::Build() const {
  const uint32_t uIndexOffset =
      static_cast<uint32_t>(CKEKernal_File_Pack::kHeaderSize + m_uContentBytes);
  std::string strPack;
  strPack.reserve(uIndexOffset + m_vecEntries.size() * CKEKernal_File_Pack::kIndexEntrySize);

  CKEKernal_PackCipher cipher;
  uint8_t header[CKEKernal_File_Pack::kHeaderSize];
  PutLE32(header, CKEKernal_File_Pack::kMagic);
  // The reader takes the low byte of this word as the content flag.
  PutLE32(header + 4, m_bScrambleContent ? 1u : 0u);
  PutLE32(header + 8, static_cast<uint32_t>(m_vecEntries.size()));
  PutLE32(header + 12, uIndexOffset);
  // The header is scrambled first and the index blocks after it, because the reader's single
  // cipher consumes them in this same order.
  cipher.Scramble(header, sizeof header);
  strPack.append(reinterpret_cast<const char*>(header), sizeof header);

  std::vector<uint32_t> vecOffsets;
  for (const Entry& entry : m_vecEntries) {
    // Offsets are absolute positions in the pack. Example: entries of 10 and 6 bytes land at 16
    // and 26, and the index starts at 32, giving a 64-byte pack.
    const uint32_t uOffset = static_cast<uint32_t>(strPack.size());
    vecOffsets.push_back(uOffset);
    strPack += entry.strData;
    // The key is applied at the absolute position, which is what the reader passes when it reads
    // the entry back.
    if (m_bScrambleContent)
      CKEKernal_PackCipher::ApplyContentKey(reinterpret_cast<uint8_t*>(&strPack[uOffset]),
                                            entry.strData.size(), uOffset);
  }

  for (size_t i = 0; i < m_vecEntries.size(); ++i) {
    uint8_t block[CKEKernal_File_Pack::kIndexEntrySize];
    PutLE32(block, m_vecEntries[i].uHash);
    PutLE32(block + 4, static_cast<uint32_t>(m_vecEntries[i].strData.size()));
    PutLE32(block + 8, vecOffsets[i]);
    PutLE32(block + 12, m_vecEntries[i].uExtra);
    cipher.Scramble(block, sizeof block);
    strPack.append(reinterpret_cast<const char*>(block), sizeof block);
  }
  return strPack;
}

bool CKEKernal_PackWriter::WriteTo(const char* szPackPath, std::string* pstrError) const {
  const std::string strPack = Build();
  FILE* fFile = platform::OpenFile(szPackPath, "wb");
  if (!fFile) {
    if (pstrError) *pstrError = "cannot create the pack, error " + std::to_string(platform::GetLastError());
    return false;
  }
  const bool bWritten = std::fwrite(strPack.data(), 1, strPack.size(), fFile) == strPack.size();
  // The close result is checked as well, since buffered bytes may only fail to reach the file at
  // that point.
  const bool bClosed = std::fclose(fFile) == 0;
  if (!bWritten || !bClosed) {
    if (pstrError) *pstrError = "cannot write the pack, error " + std::to_string(platform::GetLastError());
    return false;
  }
  return true;
}
