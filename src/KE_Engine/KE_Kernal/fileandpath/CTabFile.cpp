#include "KE_Kernal/fileandpath/CTabFile.h"

#include <climits>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"
#include "platform/bulk_memory.h"

namespace {

const char kSourceFile[] = "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile";

// The block scans below read whole 64-byte blocks counted from the start of
// the table; they always stop at the zero byte after the table, so the buffer
// holds this much more behind it.
constexpr size_t kScanPadding = 64;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithCsv(const char* szFileName, size_t uLen) {
  if (uLen < 4) return false;
  const char* pszSuffix = szFileName + uLen - 4;
  for (int i = 0; i < 4; ++i)
    if (LowerAscii(pszSuffix[i]) != ".csv"[i]) return false;
  return true;
}

// Finds the next byte of a small set (the zero byte and four more, which may
// repeat) 16 bytes at a time; the zero byte after the table ends every search.
class ByteSetFinder {
 public:
  ByteSetFinder(char a, char b, char c, char d) {
#if defined(__SSE2__)
    m_A = _mm_set1_epi8(a);
    m_B = _mm_set1_epi8(b);
    m_C = _mm_set1_epi8(c);
    m_D = _mm_set1_epi8(d);
#else
    for (char v : {'\0', a, b, c, d}) m_bInSet[static_cast<unsigned char>(v)] = true;
#endif
  }

  char* Find(char* p) const {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (;; p += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, zero), _mm_cmpeq_epi8(block, m_A)),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, m_B), _mm_cmpeq_epi8(block, m_C)),
                       _mm_cmpeq_epi8(block, m_D)));
      const unsigned uMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (uMask) return p + __builtin_ctz(uMask);
    }
#else
    while (!m_bInSet[static_cast<unsigned char>(*p)]) ++p;
    return p;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i m_A, m_B, m_C, m_D;
#else
  bool m_bInSet[256] = {};
#endif
};

// The next separator, line break, quote or zero byte: classifies a 64-byte
// block at a time and keeps the block's bit mask, so the many short cells of
// a block cost one bit search each instead of a fresh scan. The parser only
// writes behind the position it asks from, so a kept mask stays true.
class SpecialByteScanner {
 public:
  SpecialByteScanner(const char* pBase, char cSeparator)
      : m_pBase(pBase), m_cSeparator(cSeparator) {
    Load(0);
  }

  char* Find(char* p) {
    const size_t uOffset = static_cast<size_t>(p - m_pBase);
    if ((uOffset & ~size_t{63}) != m_uBlock) Load(uOffset & ~size_t{63});
    uint64_t uMask = m_uMask & (~uint64_t{0} << (uOffset & 63));
    while (!uMask) {
      Load(m_uBlock + 64);
      uMask = m_uMask;
    }
    return const_cast<char*>(m_pBase) + m_uBlock + __builtin_ctzll(uMask);
  }

 private:
  void Load(size_t uBlock) {
    m_uBlock = uBlock;
    const char* p = m_pBase + uBlock;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i separator = _mm_set1_epi8(m_cSeparator);
    uint64_t uMask = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, zero), _mm_cmpeq_epi8(block, cr)),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, quote)),
                       _mm_cmpeq_epi8(block, separator)));
      uMask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * i);
    }
    m_uMask = uMask;
#else
    uint64_t uMask = 0;
    for (int i = 0; i < 64; ++i) {
      const char c = p[i];
      if (c == 0 || c == '\r' || c == '\n' || c == '"' || c == m_cSeparator) uMask |= uint64_t{1} << i;
    }
    m_uMask = uMask;
#endif
  }

  const char* m_pBase;
  char m_cSeparator;
  size_t m_uBlock = 0;
  uint64_t m_uMask = 0;
};

}  // namespace

// The buffer of a whole table is filled once, so it comes from bulk memory.
CTabFile::TabData::TabData(size_t uBytes) : uSize(uBytes) {
  uCapacity = uBytes + 1 + kScanPadding;
  pBuf = static_cast<char*>(platform::AllocateBulk(uCapacity));
  if (!pBuf) throw std::bad_alloc();
}

CTabFile::TabData::~TabData() { platform::FreeBulk(pBuf, uCapacity); }

CTabFile::CTabFile() = default;
CTabFile::~CTabFile() = default;

bool CTabFile::Load(const char* szFileName, char cSeparator, bool bAllowPack) {
  if (!szFileName) return false;
  const size_t uNameLen = std::strlen(szFileName);
  if (!(uNameLen > std::strlen(".csv")))
    KEKernal_AssertFailed("strlen(szFileName) > strlen(\".csv\")", kSourceFile, 247);
  // A name shorter than the suffix is not compared at all, so the check never
  // reads in front of the caller's text.
  if (!EndsWithCsv(szFileName, uNameLen))
    KEKernal_AssertFailed("stricmp( \".csv\", szFileName + strlen(szFileName) - 4 ) == 0",
                          kSourceFile, 248);

  m_strFileName = szFileName;
  CKEKernal_File* pFile = OpenFile(szFileName, bAllowPack);
  if (!pFile) return false;

  int nSize = pFile->GetSize();
  if (nSize < 1) {
    KEKernal_ShowKernelBox(KEKernal_FormatText("CTabFile::Load %s 文件失败", szFileName).c_str());
    nSize = 0;
  }

  // Read straight into the table's buffer: no copy and no zero fill first.
  auto pNew = std::make_unique<TabData>(static_cast<size_t>(nSize));
  unsigned uRead = nSize > 0 ? pFile->Read(pNew->pBuf, 1, static_cast<unsigned>(nSize)) : 0;
  delete pFile;
  UseData(std::move(pNew));
  if (uRead < static_cast<unsigned>(nSize)) {
    // A short read must not leave unread bytes standing for the missing tail.
    Log(WL_ERROR, M_Common, "CTabFile::Load %s 只读到%u字节，应为%d字节", szFileName, uRead, nSize);
    pData->uSize = uRead;
  }
  Parse(cSeparator);
  return true;
}

void CTabFile::LoadBytes(const char* pBytes, size_t uSize, char cSeparator) {
  m_strFileName.clear();
  if (!pBytes) uSize = 0;
  // Offsets are 32-bit, as the positions of a file view are.
  if (uSize > static_cast<size_t>(INT_MAX)) {
    Log(WL_ERROR, M_Common, "CTabFile::LoadBytes 数据过大(%zu字节)", uSize);
    uSize = 0;
  }
  // Copied before the previous table goes: the bytes may be part of it.
  auto pNew = std::make_unique<TabData>(uSize);
  if (uSize > 0) std::memcpy(pNew->pBuf, pBytes, uSize);
  UseData(std::move(pNew));
  Parse(cSeparator);
}

void CTabFile::UseData(std::unique_ptr<TabData> pNew) {
  pData = std::move(pNew);
  m_uRow = 0;
  m_uColumn = 0;
}

void CTabFile::Parse(char cSeparator) {
  TabData& d = *pData;
  char* const pBase = d.pBuf;
  char* const pEnd = pBase + d.uSize;
  std::memset(pEnd, 0, 1 + kScanPadding);
  // Tables have cells of a few bytes: room for one cell per 8 bytes is seldom
  // outgrown, and the part never used is never touched.
  d.vecCellOffsets.reserve(d.uSize / 8 + 16);
  d.vecRowBegin.reserve(d.uSize / 32 + 2);
  d.vecRowBegin.assign(1, 0);
  d.bBuildingRowEmpty = true;

  SpecialByteScanner special(pBase, cSeparator);
  const ByteSetFinder quoteEnd('"', '"', '"', '"');
  char* pCell = pBase;
  char* p = pBase;
  for (;;) {
    char* q = special.Find(p);
    const char c = *q;
    if (c == 0) {
      if (q != pEnd) KEKernal_AssertFailed("i == vecBuf.size() - 1", kSourceFile, 194);
      AddCell(pCell, q);
      if (q == pEnd) break;
      pCell = p = q + 1;
    } else if (IsLineBreak(c)) {
      // The whole run of line breaks is one break; the zero byte ends it.
      char* pRunEnd = q;
      while (IsLineBreak(*pRunEnd)) *pRunEnd++ = 0;
      AddCell(pCell, q);
      CloseRow();
      pCell = p = pRunEnd;
    } else if (c == '"') {
      // Separators and line breaks up to the closing quote do not split; a
      // zero byte met first is left for the next turn to handle.
      char* pClose = quoteEnd.Find(q + 1);
      p = *pClose == '"' ? pClose + 1 : pClose;
    } else {
      *q = 0;
      AddCell(pCell, q);
      pCell = p = q + 1;
    }
  }
  if (d.bBuildingRowEmpty)
    d.vecCellOffsets.resize(d.vecRowBegin.back());
  else
    d.vecRowBegin.push_back(static_cast<uint32_t>(d.vecCellOffsets.size()));
}

void CTabFile::CloseRow() {
  TabData& d = *pData;
  if (d.bBuildingRowEmpty) {
    // The row is dropped and the next one takes its index.
    d.vecCellOffsets.resize(d.vecRowBegin.back());
    return;
  }
  d.vecRowBegin.push_back(static_cast<uint32_t>(d.vecCellOffsets.size()));
  d.bBuildingRowEmpty = true;
}

void CTabFile::AddCell(char* pStart, char* pStop) {
  TabData& d = *pData;
  char* s = pStart;
  size_t uLen = static_cast<size_t>(pStop - pStart);

  // Cleaning runs again after each unquoting, so text quoted several times is
  // unquoted once per turn; every turn makes the text shorter.
  bool bContent = false;
  for (;;) {
    while (uLen > 0 && *s == ' ') ++s, --uLen;
    if (uLen > 0 && s[uLen - 1] == ' ') {
      while (uLen > 0 && s[uLen - 1] == ' ') --uLen;
      s[uLen] = 0;
    }
    if (uLen == 0) break;
    if (s[0] == '"') {
      if (!(uLen >= 2)) KEKernal_AssertFailed("uLen >= 2", kSourceFile, 121);
      // A lone quote is its own last character, so only the length check
      // fails for it; it is never cut twice.
      if (s[uLen - 1] != '"') KEKernal_AssertFailed("pszString[uLen-1] == '\"'", kSourceFile, 122);
      if (uLen >= 2 && s[uLen - 1] == '"') s[--uLen] = 0;
      ++s;
      --uLen;
      if (uLen == 0) break;
      if (uLen == 1 && s[0] == ' ') {
        bContent = true;
        break;
      }
      size_t uOut = 0;
      for (size_t i = 0; i < uLen; ++i) {
        s[uOut++] = s[i];
        if (s[i] != '"') continue;
        if (i + 1 < uLen && s[i + 1] == '"')
          ++i;
        else
          KEKernal_AssertFailed("pszString[i+1] == '\"'", kSourceFile, 146);
      }
      s[uOut] = 0;
      uLen = uOut;
      continue;
    }
    // A comment: only this cell is affected.
    if (s[0] == '/' && s[1] == '/') {
      s[0] = 0;
      break;
    }
    bContent = true;
    break;
  }

  if (bContent) {
    // Content cells of the first row kept name the columns.
    if (d.vecRowBegin.size() == 1)
      d.mapColumnByName[std::string(s, uLen)] =
          static_cast<unsigned>(d.vecCellOffsets.size() - d.vecRowBegin.back());
    d.bBuildingRowEmpty = false;
  }
  d.vecCellOffsets.push_back(static_cast<uint32_t>(s - d.pBuf));
}

unsigned CTabFile::GetRowCount() const {
  return pData ? static_cast<unsigned>(pData->vecRowBegin.size() - 1) : 0;
}

unsigned CTabFile::GetCellCount(unsigned uRow) const {
  if (uRow >= GetRowCount()) return 0;
  return pData->vecRowBegin[uRow + 1] - pData->vecRowBegin[uRow];
}

const char* CTabFile::GetString(unsigned uRow, const char* szColumnName) {
  if (!pData || !szColumnName) return "";
  auto it = pData->mapColumnByName.find(std::string_view(szColumnName));
  if (it == pData->mapColumnByName.end()) return "";
  const unsigned uColumn = it->second;
  if (uColumn >= GetCellCount(uRow)) return "";
  m_uRow = uRow;
  m_uColumn = uColumn + 1;
  return pData->pBuf + pData->vecCellOffsets[pData->vecRowBegin[uRow] + uColumn];
}
