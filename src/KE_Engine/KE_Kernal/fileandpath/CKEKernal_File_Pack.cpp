/*
 * Parses a pack's header and index, read through a view on disk or from a copy of its bytes, into
 * a hash-to-entry map, and hands out views on single entries. Both open paths reset the cipher,
 * unscramble the header, check that the index fits, then unscramble the index blocks in order,
 * because the keystream runs on from the header into the index. Memory entries point into
 * m_vecImage, so it must not change once views exist.
 */
#include "KE_Kernal/fileandpath/CKEKernal_File_Pack.h"

#include <climits>
#include <cstring>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_Multithread_File.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"

namespace {

const char kOpenName[] = "CKEKernal_File_Pack::Open";

uint32_t ReadLE32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

CKEKernal_File_Pack::CKEKernal_File_Pack() = default;

CKEKernal_File_Pack::~CKEKernal_File_Pack() {
  delete m_pPackFile;
  m_pPackFile = nullptr;
}

bool CKEKernal_File_Pack::Open(const char* szPackPath, CKEKernal_File* pPackFile) {
  m_pPackFile = pPackFile;
  // The keystream must restart for each pack: the header is its first block, and the index
  // continues from it.
  m_Cipher.Reset();

  uint8_t header[kHeaderSize];
  if (m_pPackFile->Read(header, 1, kHeaderSize) < static_cast<unsigned>(kHeaderSize)) {
    Log(WL_MUST, M_Logic, "%s brisel%d", kOpenName, 544);
    return false;
  }
  Header parsed;
  if (!ParseHeader(header, &parsed)) return false;
  SetBaseName(szPackPath);

  const int64_t nPackSize = m_pPackFile->GetSize();
  if (!IndexFits(szPackPath, parsed, nPackSize)) return false;
  // A negative stored count is treated as an empty pack.
  const int64_t nEntries = parsed.nCount > 0 ? parsed.nCount : 0;
  if (nEntries == 0) return true;
  // The whole index in one read; it fits in the file, so its size is bounded.
  std::vector<uint8_t> vecIndex(static_cast<size_t>(nEntries * kIndexEntrySize));
  // The index offset is relative to the view's beginning. IndexFits has already bounded offset
  // plus index length by the pack size.
  m_pPackFile->SetPosition(static_cast<int>(parsed.uIndexOffset));
  const unsigned uRead =
      m_pPackFile->Read(vecIndex.data(), 1, static_cast<unsigned>(vecIndex.size()));
  if (uRead < vecIndex.size()) {
    Log(WL_ERROR, M_Logic, "%s %s 索引读取失败：第%d条", kOpenName, szPackPath,
        static_cast<int>(uRead / kIndexEntrySize));
    return false;
  }
  ParseIndex(szPackPath, vecIndex.data(), nEntries, nPackSize);
  return true;
}

bool CKEKernal_File_Pack::OpenBytes(const char* szPackPath, const void* pBytes, size_t uSize) {
  m_Cipher.Reset();
  // Positions of views are ints, as for a pack on disk.
  if (uSize > static_cast<size_t>(INT_MAX) || (uSize > 0 && !pBytes)) {
    Log(WL_ERROR, M_Logic, "%s %s 无法读取：长度[%zu]", kOpenName, szPackPath, uSize);
    return false;
  }
  const uint8_t* pBegin = static_cast<const uint8_t*>(pBytes);
  m_vecImage.assign(pBegin, pBegin + uSize);
  if (uSize < static_cast<size_t>(kHeaderSize)) {
    Log(WL_MUST, M_Logic, "%s brisel%d", kOpenName, 544);
    return false;
  }
  Header parsed;
  if (!ParseHeader(m_vecImage.data(), &parsed)) return false;
  SetBaseName(szPackPath);

  const int64_t nPackSize = static_cast<int64_t>(uSize);
  if (!IndexFits(szPackPath, parsed, nPackSize)) return false;
  const int64_t nEntries = parsed.nCount > 0 ? parsed.nCount : 0;
  // Unscrambled in a copy: entries may overlap the index and must read the
  // bytes as stored.
  const uint8_t* pIndex = m_vecImage.data() + parsed.uIndexOffset;
  std::vector<uint8_t> vecIndex(pIndex, pIndex + nEntries * kIndexEntrySize);
  ParseIndex(szPackPath, vecIndex.data(), nEntries, nPackSize);
  return true;
}

void CKEKernal_File_Pack::SetBaseName(const char* szPackPath) {
  std::string strPath(szPackPath);
  // Drops a four-character suffix: "data/ui.wdf" becomes "data/ui/", which prefixes every entry's
  // name. A path shorter than four characters is kept whole.
  const size_t uSuffix = strPath.size() >= 4 ? strPath.size() - 4 : strPath.size();
  m_strBaseName = strPath.substr(0, uSuffix) + "/";
}

bool CKEKernal_File_Pack::ParseHeader(const uint8_t* pStored, Header* pHeader) {
  uint8_t header[kHeaderSize];
  std::memcpy(header, pStored, kHeaderSize);
  // Unscrambles a copy so the stored bytes, which OpenBytes keeps as its image, stay as stored.
  // This also advances m_Cipher past the header.
  m_Cipher.Unscramble(header, kHeaderSize);
  if (ReadLE32(header) != kMagic) {
    Log(WL_MUST, M_Logic, "%s brisel%d", kOpenName, 553);
    return false;
  }
  // Only the low byte of the flag word is read; the next three bytes are ignored.
  m_byEncrypt = header[4];
  pHeader->nCount = static_cast<int>(ReadLE32(header + 8));
  pHeader->uIndexOffset = ReadLE32(header + 12);
  return true;
}

bool CKEKernal_File_Pack::IndexFits(const char* szPackPath, const Header& header,
                                    int64_t nPackSize) {
  const int64_t nEntries = header.nCount > 0 ? header.nCount : 0;
  // The index must lie inside the file; otherwise the pack is refused rather
  // than read past its end.
  if (static_cast<int64_t>(header.uIndexOffset) + nEntries * kIndexEntrySize <= nPackSize)
    return true;
  Log(WL_ERROR, M_Logic, "%s %s 索引超出文件：索引偏移[%u] 条目数[%d] 文件长度[%d]", kOpenName,
      szPackPath, header.uIndexOffset, header.nCount, static_cast<int>(nPackSize));
  return false;
}

void CKEKernal_File_Pack::ParseIndex(const char* szPackPath, uint8_t* pIndex, int64_t nEntries,
                                     int64_t nPackSize) {
  for (int64_t i = 0; i < nEntries; ++i) {
    uint8_t* block = pIndex + i * kIndexEntrySize;
    // Blocks must be unscrambled in index order, each continuing the keystream of the one before,
    // even when the entry is skipped afterwards.
    m_Cipher.Unscramble(block, kIndexEntrySize);
    const uint32_t uHash = ReadLE32(block);
    KEKernal_PackEntryInfo info;
    info.uSize = ReadLE32(block + 4);
    info.uOffset = ReadLE32(block + 8);
    info.uExtra = ReadLE32(block + 12);
    // An entry reaching past the end of the pack is left out, so its view can
    // never read the bytes beyond the file.
    if (static_cast<int64_t>(info.uOffset) + info.uSize > nPackSize) {
      Log(WL_ERROR, M_Logic, "%s %s 条目[%08x]超出文件：偏移[%u] 长度[%u] 文件长度[%d]", kOpenName,
          szPackPath, uHash, info.uOffset, info.uSize, static_cast<int>(nPackSize));
      continue;
    }
    // A later entry with the same hash replaces an earlier one.
    m_mapIndex[uHash] = info;
  }
}

bool CKEKernal_File_Pack::QueryEntry(const char* szEntryPath, KEKernal_PackEntryInfo* pInfo) const {
  auto it = m_mapIndex.find(NameHash(szEntryPath));
  if (it == m_mapIndex.end()) return false;
  if (pInfo) *pInfo = it->second;
  return true;
}

CKEKernal_File* CKEKernal_File_Pack::OpenEntry(const char* szEntryPath) {
  KEKernal_PackEntryInfo info;
  if (!QueryEntry(szEntryPath, &info)) return nullptr;
  const int nBegin = static_cast<int>(info.uOffset);
  // ParseIndex kept only entries whose offset plus size fits within the pack size, which is itself
  // an int, so both casts stay in range.
  const int nEnd = static_cast<int>(info.uOffset + info.uSize);
  // No pack view means the pack was opened from bytes, so the entry view reads m_vecImage and
  // needs no lock.
  if (!m_pPackFile)
    return new CKEKernal_File(m_vecImage.data(), m_strBaseName + szEntryPath, m_byEncrypt, nBegin,
                              nEnd);
  return new CKEKernal_Multithread_File(m_pPackFile->GetStream(), m_strBaseName + szEntryPath,
                                        m_byEncrypt, nBegin, nEnd, &m_Lock);
}
