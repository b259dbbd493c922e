// The comma-separated table reader. A table file is read in one piece (from a
// pack or a loose file), split in place into zero-terminated cells and queried
// by row and column name; the first row that has content names the columns.
//
// Dialect: any run of CR / LF bytes is one line break; a double quote starts a
// region (up to the next quote) in which separators and line breaks do not
// split; cells lose surrounding blanks (0x20) and their quotes, a doubled quote
// inside quotes stands for one quote, a cell starting with "//" is a comment
// and counts as empty; rows without any non-empty cell are dropped.
//
// A table with bad bytes (a zero byte inside it, quotes that do not pair) is
// read as found and reported once, with one log line and one kernel box (the
// first failed check's), however many bad spots it holds.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "KE_Kernal/fileandpath/CTabSplitter.h"

class CTabFile {
 public:
  CTabFile();
  ~CTabFile();
  CTabFile(const CTabFile&) = delete;
  CTabFile& operator=(const CTabFile&) = delete;

  // Loads and parses a ".csv" file, replacing what was loaded before. Returns
  // false when the file cannot be opened (nothing is shown then); an empty
  // file shows the kernel box and gives an empty table.
  bool Load(const char* szFileName, char cSeparator = ',', bool bAllowPack = true);

  // Parses a table held in memory, replacing what was loaded before; the
  // reader keeps its own copy of the bytes. Load reads a file and parses it
  // the same way. Empty bytes give an empty table (no box: there is no file
  // to name); the file name becomes empty.
  void LoadBytes(const char* pBytes, size_t uSize, char cSeparator = ',');

  // Rows including the header row; 0 when nothing is loaded or the file was empty.
  unsigned GetRowCount() const;

  // The cleaned text of a cell, or "" when nothing is loaded, the column name
  // is not in the header, the row does not exist or is too short. Row 0 gives
  // the header names. The text stays valid until the next Load or destruction.
  const char* GetString(unsigned uRow, const char* szColumnName);

  // Number of cells of a row (0 for a row that does not exist).
  unsigned GetCellCount(unsigned uRow) const;

  // The read cursor: the row of the last successful lookup and the column
  // after the one found.
  unsigned GetCursorRow() const { return m_uRow; }
  unsigned GetCursorColumn() const { return m_uColumn; }

  const std::string& GetFileName() const { return m_strFileName; }

 private:
  // The parsed table: the bytes, split in place, and where their cells are.
  struct TabData {
    explicit TabData(size_t uBytes);
    ~TabData();
    TabData(const TabData&) = delete;
    TabData& operator=(const TabData&) = delete;

    char* pBuf = nullptr;  // the bytes, then the splitter's padding (bulk memory)
    size_t uCapacity = 0;
    size_t uSize = 0;      // table bytes
    TabCells cells;
  };

  // Tells of the bad spots a split met, once for the whole table.
  void ReportFaults(const TabFaults& faults) const;

  // Makes a newly filled table the current one, in place of the previous.
  void UseData(std::unique_ptr<TabData> pNew);

  std::unique_ptr<TabData> pData;
  unsigned m_uRow = 0;
  unsigned m_uColumn = 0;
  std::string m_strFileName;
};
