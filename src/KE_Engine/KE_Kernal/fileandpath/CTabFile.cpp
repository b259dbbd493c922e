#include "KE_Kernal/fileandpath/CTabFile.h"

#include <cstring>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

const char kSourceFile[] = "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile";

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithCsv(const char* szFileName, size_t uLen) {
  if (uLen < 4) return false;
  const char* pszSuffix = szFileName + uLen - 4;
  for (int i = 0; i < 4; ++i)
    if (LowerAscii(pszSuffix[i]) != ".csv"[i]) return false;
  return true;
}

}  // namespace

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

  pData = std::make_unique<TabData>();
  m_uRow = 0;
  m_uColumn = 0;
  pData->vecBuf.resize(static_cast<size_t>(nSize) + 1);
  unsigned uRead = nSize > 0 ? pFile->Read(pData->vecBuf.data(), 1, static_cast<unsigned>(nSize)) : 0;
  delete pFile;
  if (uRead < static_cast<unsigned>(nSize)) {
    // A short read must not leave zero bytes standing for the missing tail.
    Log(WL_ERROR, M_Common, "CTabFile::Load %s 只读到%u字节，应为%d字节", szFileName, uRead, nSize);
    pData->vecBuf.resize(static_cast<size_t>(uRead) + 1);
  }
  pData->vecBuf.back() = 0;

  Parse(cSeparator);
  return true;
}

void CTabFile::LoadBytes(const char* pBytes, size_t uSize, char cSeparator) {
  m_strFileName.clear();
  pData = std::make_unique<TabData>();
  m_uRow = 0;
  m_uColumn = 0;
  if (!pBytes) uSize = 0;
  pData->vecBuf.assign(pBytes, pBytes + uSize);
  pData->vecBuf.push_back(0);
  Parse(cSeparator);
}

void CTabFile::Parse(char cSeparator) {
  TabData& d = *pData;
  std::vector<char>& buf = d.vecBuf;
  d.vecvecOffsetByIndex.assign(1, {});
  d.uBuildingRow = 0;
  d.bBuildingRowEmpty = true;

  // Ordinary bytes are skipped in a tight loop; the closing zero byte is
  // special, so the skip never runs past the buffer.
  bool abSpecial[256] = {};
  for (char c : {'\0', '\r', '\n', '"', cSeparator}) abSpecial[static_cast<unsigned char>(c)] = true;

  const size_t uLast = buf.size() - 1;
  size_t uCellStart = 0;
  for (size_t i = 0; i <= uLast; ++i) {
    while (!abSpecial[static_cast<unsigned char>(buf[i])]) ++i;
    const char c = buf[i];
    if (c == 0) {
      if (i != uLast) KEKernal_AssertFailed("i == vecBuf.size() - 1", kSourceFile, 194);
      AddCell(static_cast<unsigned>(uCellStart));
      uCellStart = i + 1;
    } else if (IsLineBreak(c)) {
      size_t uEnd = i;
      while (uEnd < uLast && IsLineBreak(buf[uEnd])) buf[uEnd++] = 0;
      AddCell(static_cast<unsigned>(uCellStart));
      uCellStart = uEnd;
      CloseRow();
      i = uEnd - 1;
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < uLast && buf[j] != '"' && buf[j] != 0) ++j;
      // The closing quote ends this byte's scan; a zero byte is left for the
      // next turn of the loop to handle.
      i = (j < uLast && buf[j] == '"') ? j : j - 1;
    } else if (c == cSeparator) {
      buf[i] = 0;
      AddCell(static_cast<unsigned>(uCellStart));
      uCellStart = i + 1;
    }
  }
  if (d.bBuildingRowEmpty) {
    d.vecvecOffsetByIndex.pop_back();
  }
}

void CTabFile::CloseRow() {
  TabData& d = *pData;
  if (d.bBuildingRowEmpty) {
    d.vecvecOffsetByIndex.back().clear();
    return;
  }
  // Rows usually have as many cells as the header: one allocation per row.
  const size_t uHeaderCells = d.vecvecOffsetByIndex.front().size();
  d.vecvecOffsetByIndex.emplace_back().reserve(uHeaderCells);
  d.uBuildingRow = static_cast<unsigned>(d.vecvecOffsetByIndex.size() - 1);
  d.bBuildingRowEmpty = true;
}

void CTabFile::AddCell(unsigned uStart) {
  TabData& d = *pData;
  char* const pBase = d.vecBuf.data();
  std::vector<unsigned>& row = d.vecvecOffsetByIndex.back();
  unsigned s = uStart;

  // Cleaning runs again after each unquoting, so text quoted several times is
  // unquoted once per turn; every turn makes the text shorter.
  for (;;) {
    while (pBase[s] == ' ') ++s;
    char* pszString = pBase + s;
    unsigned uLen = static_cast<unsigned>(std::strlen(pszString));
    while (uLen > 0 && pszString[uLen - 1] == ' ') pszString[--uLen] = 0;

    if (uLen == 0) {
      row.push_back(s);
      return;
    }
    if (pszString[0] == '"') {
      if (!(uLen >= 2)) KEKernal_AssertFailed("uLen >= 2", kSourceFile, 121);
      // A lone quote is its own last character, so only the length check
      // fails for it; it is never cut twice.
      if (pszString[uLen - 1] != '"')
        KEKernal_AssertFailed("pszString[uLen-1] == '\"'", kSourceFile, 122);
      const bool bClosed = uLen >= 2 && pszString[uLen - 1] == '"';
      if (bClosed) pszString[--uLen] = 0;
      ++s;
      ++pszString;
      --uLen;
      if (uLen == 0) {
        row.push_back(s);
        return;
      }
      if (uLen == 1 && pszString[0] == ' ') break;
      unsigned uOut = 0;
      for (unsigned i = 0; i < uLen; ++i) {
        pszString[uOut++] = pszString[i];
        if (pszString[i] != '"') continue;
        if (i + 1 < uLen && pszString[i + 1] == '"')
          ++i;
        else
          KEKernal_AssertFailed("pszString[i+1] == '\"'", kSourceFile, 146);
      }
      pszString[uOut] = 0;
      continue;
    }
    if (pszString[0] == '/' && pszString[1] == '/') {
      pszString[0] = 0;
      row.push_back(s);
      return;
    }
    break;
  }

  if (d.uBuildingRow == 0)
    d.mapColumnByName[std::string(pBase + s)] = static_cast<unsigned>(row.size());
  d.bBuildingRowEmpty = false;
  row.push_back(s);
}

unsigned CTabFile::GetRowCount() const {
  return pData ? static_cast<unsigned>(pData->vecvecOffsetByIndex.size()) : 0;
}

unsigned CTabFile::GetCellCount(unsigned uRow) const {
  if (!pData || uRow >= pData->vecvecOffsetByIndex.size()) return 0;
  return static_cast<unsigned>(pData->vecvecOffsetByIndex[uRow].size());
}

const char* CTabFile::GetString(unsigned uRow, const char* szColumnName) {
  if (!pData || !szColumnName) return "";
  auto it = pData->mapColumnByName.find(std::string_view(szColumnName));
  if (it == pData->mapColumnByName.end()) return "";
  const unsigned uColumn = it->second;
  if (uRow >= pData->vecvecOffsetByIndex.size()) return "";
  const std::vector<unsigned>& row = pData->vecvecOffsetByIndex[uRow];
  if (uColumn >= row.size()) return "";
  m_uRow = uRow;
  m_uColumn = uColumn + 1;
  return pData->vecBuf.data() + row[uColumn];
}
