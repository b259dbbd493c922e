#include "KE_Kernal/fileandpath/CTabFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"
#include "platform/bulk_memory.h"

namespace {

const char kSourceFile[] = "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile";

// A file is read and split this much at a time: small enough to stay in the
// processor's cache between the two.
constexpr size_t kReadPart = 512u << 10;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithCsv(const char* szFileName, size_t uLen) {
  if (uLen < 4) return false;
  const char* pszSuffix = szFileName + uLen - 4;
  for (int i = 0; i < 4; ++i)
    if (LowerAscii(pszSuffix[i]) != ".csv"[i]) return false;
  return true;
}

}  // namespace

// The buffer of a whole table is filled once, so it comes from bulk memory.
CTabFile::TabData::TabData(size_t uBytes) : uSize(uBytes) {
  uCapacity = uBytes + CTabSplitter::kPadding;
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

  // Read straight into the table's buffer (no copy, no zero fill first), a
  // part at a time, each part split while it is still in the cache and while
  // the system reads the next one ahead.
  const size_t uSize = static_cast<size_t>(nSize);
  auto pNew = std::make_unique<TabData>(uSize);
  CTabSplitter splitter(pNew->pBuf, uSize, cSeparator, pNew->cells);
  size_t uRead = 0;
  while (uRead < uSize) {
    const unsigned uPart = static_cast<unsigned>(std::min(kReadPart, uSize - uRead));
    const unsigned uGot = pFile->Read(pNew->pBuf + uRead, 1, uPart);
    uRead += uGot;
    if (uGot < uPart) break;
    splitter.SplitReady(uRead);
  }
  delete pFile;
  if (uRead < uSize) {
    // A short read must not leave unread bytes standing for the missing tail.
    Log(WL_ERROR, M_Common, "CTabFile::Load %s 只读到%u字节，应为%d字节", szFileName,
        static_cast<unsigned>(uRead), nSize);
    pNew->uSize = uRead;
  }
  splitter.Finish(pNew->uSize);
  ReportFaults(pNew->cells.faults);
  UseData(std::move(pNew));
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
  CTabSplitter(pNew->pBuf, uSize, cSeparator, pNew->cells).Finish(uSize);
  ReportFaults(pNew->cells.faults);
  UseData(std::move(pNew));
}

// A damaged table (a zero byte, quotes that do not pair) is reported once:
// a log line naming the file with the number of bad spots, and the box of
// the first check that failed. A file of random bytes holds thousands of
// them, and a box for each would keep the player clicking for hours.
void CTabFile::ReportFaults(const TabFaults& faults) const {
  if (faults.uCount == 0) return;
  Log(WL_ERROR, M_Common, "CTabFile::Load %s 格式错误%u处，第一处在第%zu字节(%s)，文件可能已损坏",
      m_strFileName.c_str(), faults.uCount, faults.uFirstOffset, faults.szFirstExpression);
  KEKernal_AssertFailed(faults.szFirstExpression, kSourceFile, faults.nFirstLine);
}

void CTabFile::UseData(std::unique_ptr<TabData> pNew) {
  pData = std::move(pNew);
  m_uRow = 0;
  m_uColumn = 0;
}

unsigned CTabFile::GetRowCount() const {
  return pData ? static_cast<unsigned>(pData->cells.vecRowBegin.size() - 1) : 0;
}

unsigned CTabFile::GetCellCount(unsigned uRow) const {
  if (uRow >= GetRowCount()) return 0;
  return pData->cells.vecRowBegin[uRow + 1] - pData->cells.vecRowBegin[uRow];
}

const char* CTabFile::GetString(unsigned uRow, const char* szColumnName) {
  if (!pData || !szColumnName) return "";
  auto it = pData->cells.mapColumnByName.find(std::string_view(szColumnName));
  if (it == pData->cells.mapColumnByName.end()) return "";
  const unsigned uColumn = it->second;
  if (uColumn >= GetCellCount(uRow)) return "";
  m_uRow = uRow;
  m_uColumn = uColumn + 1;
  return pData->pBuf + pData->cells.vecCellOffsets[pData->cells.vecRowBegin[uRow] + uColumn];
}
