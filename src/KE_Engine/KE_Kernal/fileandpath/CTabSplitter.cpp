#include "KE_Kernal/fileandpath/CTabSplitter.h"

#include <cstring>

#include "KE_Kernal/fileandpath/KEKernal_TableBlocks.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// First bytes of a cell that mean more work than keeping it as it stands.
struct CareTable {
  bool bCare[256] = {};
  constexpr CareTable() {
    for (unsigned char c : {' ', '"', '/', '\r', '\n'}) bCare[c] = true;
  }
};
constexpr CareTable kCare;

bool NeedsCare(char c) { return kCare.bCare[static_cast<unsigned char>(c)]; }

// A quoted cell [s, e) whose quotes only need to come off: no quote inside
// and a text that starts and ends with neither a blank, a quote nor a
// comment, so the full cleaning would keep it as it stands.
bool IsPlainQuoted(const char* s, const char* e) {
  if (e - s < 3 || e[-1] != '"') return false;
  const char cFirst = s[1];
  if (cFirst == ' ' || cFirst == '"' || cFirst == '/' || e[-2] == ' ') return false;
  for (const char* p = s + 2; p < e - 1; ++p)
    if (*p == '"') return false;
  return true;
}

}  // namespace

// The per-cell steps sit inside the block loops, where the cursor stays in
// registers.
#if defined(__GNUC__)
#define KORU_TAB_INLINE inline __attribute__((always_inline))
#else
#define KORU_TAB_INLINE inline
#endif

CTabSplitter::CTabSplitter(char* pBuf, size_t uSize, char cSeparator, TabCells& out)
    : m_pBase(pBuf), m_uSize(uSize), m_cSeparator(cSeparator), m_pOut(&out), m_pCell(pBuf) {
  // Tables have cells of a few bytes: room for one cell per 8 bytes is seldom
  // outgrown, and the part never written is never touched.
  out.vecCellOffsets.resize(uSize / 8 + 16);
  m_pCellOut = out.vecCellOffsets.data();
  m_pCellLimit = m_pCellOut + out.vecCellOffsets.size();
  out.vecRowBegin.reserve(uSize / 32 + 2);
  out.vecRowBegin.assign(1, 0);
}

// Most cells start with their text and end without blanks and are kept as
// they stand; blanks around a cell and comments are handled here, quoted
// cells by the full cleaning.
KORU_TAB_INLINE void CTabSplitter::EndCell(Cursor& cursor, char* pStop) {
  *pStop = 0;
  char* s = cursor.pCell;
  char* e = pStop;
  bool bContent = true;
  if (s == e || NeedsCare(*s) || e[-1] == ' ') {
    // The rest of a run of line breaks that went on into this block.
    while (s < e && IsLineBreak(*s)) ++s;
    while (s < e && *s == ' ') ++s;
    if (s < e && e[-1] == ' ') {
      while (s < e && e[-1] == ' ') --e;
      *e = 0;
    }
    if (s == e) {
      bContent = false;
    } else if (*s == '"' && IsPlainQuoted(s, e)) {
      e[-1] = 0;
      ++s;
      --e;
    } else if (*s == '"') {
      size_t uLen = static_cast<size_t>(e - s);
      bContent = CleanCell(s, uLen);
      e = s + uLen;
    } else if (s[0] == '/' && s[1] == '/') {
      // A comment: only this cell is affected.
      s[0] = 0;
      bContent = false;
    }
  }
  if (cursor.pCellOut == cursor.pCellLimit) GrowCells(cursor);
  if (bContent) {
    cursor.bRowEmpty = false;
    if (m_bHeaderRow) NameColumn(cursor, s, static_cast<size_t>(e - s));
  }
  *cursor.pCellOut++ = static_cast<uint32_t>(s - m_pBase);
}

KORU_TAB_INLINE void CTabSplitter::EndRow(Cursor& cursor, char* q, const char* pBlockEnd) {
  TabCells& out = *m_pOut;
  if (cursor.bRowEmpty) {
    // The row is dropped and the next one takes its index.
    cursor.pCellOut = out.vecCellOffsets.data() + out.vecRowBegin.back();
  } else {
    out.vecRowBegin.push_back(static_cast<uint32_t>(cursor.pCellOut - out.vecCellOffsets.data()));
    cursor.bRowEmpty = true;
    m_bHeaderRow = false;
  }
  // The run of line breaks is skipped as far as this block goes; the bytes
  // behind it may not have arrived yet, and the next cell skips the rest.
  ++q;
  while (q < pBlockEnd && IsLineBreak(*q)) ++q;
  cursor.pCell = q;
}

void CTabSplitter::SplitReady(size_t uReady) {
  for (; m_uNextBlock + 64 <= uReady; m_uNextBlock += 64) SplitNextBlock();
}

void CTabSplitter::Finish(size_t uSize) {
  m_uSize = uSize;
  std::memset(m_pBase + uSize, 0, kPadding);
  for (; !m_bDone; m_uNextBlock += 64) SplitNextBlock();
  // The last row, unless it has no content.
  TabCells& out = *m_pOut;
  const uint32_t uCells = static_cast<uint32_t>(m_pCellOut - out.vecCellOffsets.data());
  if (m_bRowEmpty) {
    out.vecCellOffsets.resize(out.vecRowBegin.back());
  } else {
    out.vecCellOffsets.resize(uCells);
    out.vecRowBegin.push_back(uCells);
  }
}

// Zero bytes are rare (the one after the table ends the last block): their
// blocks are read a byte at a time.
void CTabSplitter::SplitNextBlock() {
  const TabBlockMasks masks = ClassifyTabBlock(m_pBase + m_uNextBlock, m_cSeparator);
  if (masks.uZero)
    SplitBlockBytewise(m_uNextBlock);
  else
    SplitBlock(m_uNextBlock, masks);
}

// A block without zero bytes: the running parity of the quotes masks out the
// separators and line breaks inside quoted regions, and only the first line
// break of a run ends a row. The cursor lives in locals while the block's
// cells are written, as the writes into the table could otherwise stand for
// writes into it.
void CTabSplitter::SplitBlock(size_t uBlock, const TabBlockMasks& masks) {
  const uint64_t uInside = QuotedRegions(masks.uQuote) ^ m_uInQuotes;
  m_uInQuotes = static_cast<uint64_t>(static_cast<int64_t>(uInside) >> 63);
  const uint64_t uBreaks = masks.uLineBreak & ~uInside;
  const uint64_t uRowEnds = uBreaks & ~((uBreaks << 1) | m_uLineBreakCarry);
  m_uLineBreakCarry = uBreaks >> 63;
  uint64_t uEvents = (masks.uSeparator & ~uInside) | uRowEnds;
  if (!uEvents) return;
  char* const pBlock = m_pBase + uBlock;
  Cursor cursor = LoadCursor();
  while (uEvents) {
    const int nBit = __builtin_ctzll(uEvents);
    uEvents &= uEvents - 1;
    char* const q = pBlock + nBit;
    EndCell(cursor, q);
    if ((uRowEnds >> nBit) & 1)
      EndRow(cursor, q, pBlock + 64);
    else
      cursor.pCell = q + 1;
  }
  StoreCursor(cursor);
}

// The same a byte at a time, for a block holding a zero byte: a zero byte
// ends the cell (and any quoted region) wherever it stands, and the one after
// the table ends the split.
void CTabSplitter::SplitBlockBytewise(size_t uBlock) {
  bool bInQuotes = m_uInQuotes != 0;
  bool bAfterBreak = m_uLineBreakCarry != 0;
  char* const pEnd = m_pBase + m_uSize;
  char* const pBlock = m_pBase + uBlock;
  Cursor cursor = LoadCursor();
  for (char* q = pBlock; q < pBlock + 64; ++q) {
    const char c = *q;
    const bool bBreak = !bInQuotes && IsLineBreak(c);
    if (c == 0) {
      if (q != pEnd) NoteFault("i == vecBuf.size() - 1", 194, q);
      EndCell(cursor, q);
      if (q == pEnd) {
        m_bDone = true;
        break;
      }
      cursor.pCell = q + 1;
      bInQuotes = false;
    } else if (bInQuotes || c == '"') {
      if (c == '"') bInQuotes = !bInQuotes;
    } else if (bBreak) {
      if (!bAfterBreak) {
        EndCell(cursor, q);
        EndRow(cursor, q, pBlock + 64);
      }
    } else if (c == m_cSeparator) {
      EndCell(cursor, q);
      cursor.pCell = q + 1;
    }
    bAfterBreak = bBreak;
  }
  StoreCursor(cursor);
  m_uInQuotes = bInQuotes ? ~uint64_t{0} : 0;
  m_uLineBreakCarry = bAfterBreak ? 1 : 0;
}

CTabSplitter::Cursor CTabSplitter::LoadCursor() const {
  return Cursor{m_pCell, m_pCellOut, m_pCellLimit, m_bRowEmpty};
}

void CTabSplitter::StoreCursor(const Cursor& cursor) {
  m_pCell = cursor.pCell;
  m_pCellOut = cursor.pCellOut;
  m_pCellLimit = cursor.pCellLimit;
  m_bRowEmpty = cursor.bRowEmpty;
}

// Content cells of the first row kept name the columns.
void CTabSplitter::NameColumn(const Cursor& cursor, const char* s, size_t uLen) {
  TabCells& out = *m_pOut;
  out.mapColumnByName[std::string(s, uLen)] =
      static_cast<unsigned>(cursor.pCellOut - out.vecCellOffsets.data()) - out.vecRowBegin.back();
}

void CTabSplitter::GrowCells(Cursor& cursor) {
  TabCells::OffsetList& cells = m_pOut->vecCellOffsets;
  const size_t uUsed = static_cast<size_t>(cursor.pCellOut - cells.data());
  cells.resize(cells.size() * 2);
  cursor.pCellOut = cells.data() + uUsed;
  cursor.pCellLimit = cells.data() + cells.size();
}

void CTabSplitter::NoteFault(const char* szExpression, int nLine, const char* pWhere) {
  TabFaults& faults = m_pOut->faults;
  if (faults.uCount++ > 0) return;
  faults.szFirstExpression = szExpression;
  faults.nFirstLine = nLine;
  faults.uFirstOffset = static_cast<size_t>(pWhere - m_pBase);
}

bool CTabSplitter::CleanCell(char*& sText, size_t& uText) {
  // Worked on in locals: the writes into the text could otherwise stand for
  // writes into the caller's variables.
  char* s = sText;
  size_t uLen = uText;
  const bool bContent = CleanText(s, uLen);
  sText = s;
  uText = uLen;
  return bContent;
}

bool CTabSplitter::CleanText(char*& s, size_t& uLen) {
  // Cleaning runs again after each unquoting, so text quoted several times is
  // unquoted once per turn; every turn makes the text shorter.
  for (;;) {
    while (uLen > 0 && *s == ' ') ++s, --uLen;
    if (uLen > 0 && s[uLen - 1] == ' ') {
      while (uLen > 0 && s[uLen - 1] == ' ') --uLen;
      s[uLen] = 0;
    }
    if (uLen == 0) return false;
    if (s[0] == '"') {
      if (!(uLen >= 2)) NoteFault("uLen >= 2", 121, s);
      // A lone quote is its own last character, so only the length check
      // fails for it; it is never cut twice.
      if (s[uLen - 1] != '"') NoteFault("pszString[uLen-1] == '\"'", 122, s);
      if (uLen >= 2 && s[uLen - 1] == '"') s[--uLen] = 0;
      ++s;
      --uLen;
      if (uLen == 0) return false;
      if (uLen == 1 && s[0] == ' ') return true;
      size_t uOut = 0;
      for (size_t i = 0; i < uLen; ++i) {
        s[uOut++] = s[i];
        if (s[i] != '"') continue;
        if (i + 1 < uLen && s[i + 1] == '"')
          ++i;
        else
          NoteFault("pszString[i+1] == '\"'", 146, s);
      }
      s[uOut] = 0;
      uLen = uOut;
      continue;
    }
    // A comment: only this cell is affected.
    if (s[0] == '/' && s[1] == '/') {
      s[0] = 0;
      return false;
    }
    return true;
  }
}
