#include "KE_Kernal/fileandpath/CKEKernal_File_Pack.h"

#include <cstring>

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
  m_Cipher.Reset();

  uint8_t header[kHeaderSize];
  if (m_pPackFile->Read(header, 1, kHeaderSize) < static_cast<unsigned>(kHeaderSize)) {
    Log(WL_MUST, M_Logic, "%s brisel%d", kOpenName, 544);
    return false;
  }
  m_Cipher.Unscramble(header, kHeaderSize);
  if (ReadLE32(header) != kMagic) {
    Log(WL_MUST, M_Logic, "%s brisel%d", kOpenName, 553);
    return false;
  }
  m_byEncrypt = header[4];
  const int nCount = static_cast<int>(ReadLE32(header + 8));
  const uint32_t uIndexOffset = ReadLE32(header + 12);

  std::string strPath(szPackPath);
  const size_t uSuffix = strPath.size() >= 4 ? strPath.size() - 4 : strPath.size();
  m_strBaseName = strPath.substr(0, uSuffix) + "/";

  return ReadIndex(szPackPath, nCount, uIndexOffset);
}

bool CKEKernal_File_Pack::ReadIndex(const char* szPackPath, int nCount, uint32_t uIndexOffset) {
  const int64_t nPackSize = m_pPackFile->GetSize();
  const int64_t nEntries = nCount > 0 ? nCount : 0;
  // The index must lie inside the file; otherwise the pack is refused rather
  // than read past its end.
  if (static_cast<int64_t>(uIndexOffset) + nEntries * kIndexEntrySize > nPackSize) {
    Log(WL_ERROR, M_Logic, "%s %s 索引超出文件：索引偏移[%u] 条目数[%d] 文件长度[%d]", kOpenName,
        szPackPath, uIndexOffset, nCount, static_cast<int>(nPackSize));
    return false;
  }
  m_pPackFile->SetPosition(static_cast<int>(uIndexOffset));
  for (int64_t i = 0; i < nEntries; ++i) {
    uint8_t block[kIndexEntrySize];
    if (m_pPackFile->Read(block, 1, kIndexEntrySize) < static_cast<unsigned>(kIndexEntrySize)) {
      Log(WL_ERROR, M_Logic, "%s %s 索引读取失败：第%d条", kOpenName, szPackPath,
          static_cast<int>(i));
      m_mapIndex.clear();
      return false;
    }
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
    m_mapIndex[uHash] = info;
  }
  return true;
}

bool CKEKernal_File_Pack::QueryEntry(const char* szEntryPath, KEKernal_PackEntryInfo* pInfo) const {
  auto it = m_mapIndex.find(NameHash(szEntryPath));
  if (it == m_mapIndex.end()) return false;
  if (pInfo) *pInfo = it->second;
  return true;
}

CKEKernal_File* CKEKernal_File_Pack::OpenEntry(const char* szEntryPath) {
  KEKernal_PackEntryInfo info;
  if (!m_pPackFile || !QueryEntry(szEntryPath, &info)) return nullptr;
  return new CKEKernal_Multithread_File(m_pPackFile->GetStream(), m_strBaseName + szEntryPath,
                                        m_byEncrypt, static_cast<int>(info.uOffset),
                                        static_cast<int>(info.uOffset + info.uSize), &m_Lock);
}
