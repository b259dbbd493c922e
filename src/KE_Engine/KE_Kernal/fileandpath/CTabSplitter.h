// Splits a table's bytes in place into zero-terminated cells and rows, in the
// dialect CTabFile describes, and names the columns from the first row kept.
// Cells stand in one flat list, row after row, so a table costs two arrays
// however many rows it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/bulk_memory.h"

struct TabBlockMasks;

// The bad spots a split met (a zero byte inside the table, unbalanced
// quotes): counted rather than reported one by one, so that a damaged file
// gives one report however many bad bytes it holds.
struct TabFaults {
  unsigned uCount = 0;
  // The first one: the check it failed, the line the messages give it, and
  // where in the table it is (the zero byte, or the start of the cell).
  const char* szFirstExpression = nullptr;
  int nFirstLine = 0;
  size_t uFirstOffset = 0;
};

// What a split gives.
struct TabCells {
  using OffsetList = std::vector<uint32_t, platform::BulkAllocator<uint32_t>>;
  OffsetList vecCellOffsets;  // where each cell's text starts in the buffer
  // Index into vecCellOffsets of each row's first cell, and one past the last
  // row's cells at the end: row r has cells [begin[r], begin[r + 1]).
  OffsetList vecRowBegin;
  std::map<std::string, unsigned, std::less<>> mapColumnByName;
  TabFaults faults;
};

class CTabSplitter {
 public:
  // The split reads whole 64-byte blocks counted from the start of the
  // table, up to the one holding the byte after it, so a buffer holds this
  // many readable bytes behind the table.
  static constexpr size_t kPadding = 1 + 64;

  // Splits the table in pBuf into out (which starts empty). pBuf has room
  // for uSize table bytes and kPadding more; the bytes may arrive in parts:
  // SplitReady whenever more are in place, then Finish.
  CTabSplitter(char* pBuf, size_t uSize, char cSeparator, TabCells& out);
  CTabSplitter(const CTabSplitter&) = delete;
  CTabSplitter& operator=(const CTabSplitter&) = delete;

  // The first uReady bytes are in place: splits what they hold (the split
  // never looks at bytes behind them).
  void SplitReady(size_t uReady);
  // All uSize bytes are in place (no more than announced at construction,
  // fewer after a short read): splits the rest and closes the last row.
  void Finish(size_t uSize);

 private:
  // Where the split stands; copied into locals for the cells of a block.
  struct Cursor {
    char* pCell;  // where the cell being read begins
    uint32_t* pCellOut;
    uint32_t* pCellLimit;
    bool bRowEmpty;  // no content cell yet in the row being read
  };

  void SplitNextBlock();
  void SplitBlock(size_t uBlock, const TabBlockMasks& masks);
  void SplitBlockBytewise(size_t uBlock);
  Cursor LoadCursor() const;
  void StoreCursor(const Cursor& cursor);
  // Ends the cell from cursor.pCell to pStop (which becomes its zero byte).
  void EndCell(Cursor& cursor, char* pStop);
  // Ends the row at the line break at q; the next cell starts after the run
  // of line breaks.
  void EndRow(Cursor& cursor, char* q, const char* pBlockEnd);
  void NameColumn(const Cursor& cursor, const char* s, size_t uLen);
  void GrowCells(Cursor& cursor);
  // Removes blanks, quotes and comments from a cell in place; returns whether
  // anything is left, with s and uLen the text that is.
  bool CleanCell(char*& s, size_t& uLen);
  bool CleanText(char*& s, size_t& uLen);
  // Counts a bad spot at pWhere; the first one is kept.
  void NoteFault(const char* szExpression, int nLine, const char* pWhere);

  char* const m_pBase;
  size_t m_uSize;
  const char m_cSeparator;
  TabCells* const m_pOut;
  size_t m_uNextBlock = 0;

  char* m_pCell;
  uint32_t* m_pCellOut = nullptr;  // the cell list is written through these
  uint32_t* m_pCellLimit = nullptr;  // and cut to its length at the end
  bool m_bRowEmpty = true;
  uint64_t m_uInQuotes = 0;        // all ones while inside a quoted region
  uint64_t m_uLineBreakCarry = 0;  // 1 when the last byte looked at was a row's line break
  bool m_bHeaderRow = true;        // no row kept yet: content cells name columns
  bool m_bDone = false;
};
