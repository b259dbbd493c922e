#include "KE_Kernal/fileandpath/CTabFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "KE_Kernal/misc/KEKernal_Log.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

const std::string kBoxFile = "File: src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile\n";

struct Cell {
  unsigned uRow;
  const char* szColumn;
  std::string strExpected;
};

struct TableCase {
  const char* szName;
  std::string strContent;
  unsigned uRows;
  std::vector<Cell> vecCells;
};

// Where a table's bytes come from: a loose file, or memory.
enum class Source { kFile, kBytes };
const Source kSources[] = {Source::kFile, Source::kBytes};

// The source lines the reader's boxes name, in order.
std::vector<int> BoxLines(const std::string& strBoxes) {
  std::vector<int> vecLines;
  const std::string strMark = kBoxFile + "Line: ";
  for (size_t u = strBoxes.find(strMark); u != std::string::npos; u = strBoxes.find(strMark, u + 1))
    vecLines.push_back(std::atoi(strBoxes.c_str() + u + strMark.size()));
  return vecLines;
}

class TabFileTest : public DataDirFixture {
 protected:
  // Loads a table written as a loose file (or handed over as bytes) and
  // returns what the boxes printed.
  std::string LoadText(CTabFile& table, const std::string& strContent, bool* pbLoaded = nullptr,
                       char cSeparator = ',', Source source = Source::kFile) {
    WriteFile("t.csv", strContent);
    CaptureStderr();
    bool bLoaded = true;
    if (source == Source::kFile)
      bLoaded = table.Load("t.csv", cSeparator, false);
    else
      table.LoadBytes(strContent.data(), strContent.size(), cSeparator);
    if (pbLoaded) *pbLoaded = bLoaded;
    return GetCapturedStderr();
  }
};

TEST_F(TabFileTest, DialectCases) {
  const std::vector<TableCase> vecCases = {
      {"blank line and padded cell", "name,msg\r\n\r\nNtc_A, hello \r\n", 2,
       {{1, "msg", "hello"}, {1, "name", "Ntc_A"}, {0, "msg", "msg"}}},
      {"quoted separator", "name,msg\n\"a,b\",x\n", 2, {{1, "name", "a,b"}, {1, "msg", "x"}}},
      {"doubled quotes", "name\n\"say \"\"hi\"\"\"\n", 2, {{1, "name", "say \"hi\""}}},
      {"two quotes are empty", "name,msg\n\"\",x\n", 2, {{1, "name", ""}, {1, "msg", "x"}}},
      {"quoted single blank", "name,msg\n\" \",x\n", 2, {{1, "name", " "}}},
      {"blanks inside quotes", "name\n\"  pad  \"\n", 2, {{1, "name", "pad"}}},
      {"quoted twice", "name\n\"\"\"x\"\"\"\n", 2, {{1, "name", "x"}}},
      {"line break inside quotes", "name,msg\n\"line1\nline2\",v\n", 2,
       {{1, "name", "line1\nline2"}, {1, "msg", "v"}}},
      {"separator-only first line", ",,,\nname,msg\nk,v\n", 2,
       {{0, "name", "name"}, {1, "msg", "v"}}},
      {"comment first cell", "name,msg\n//c,v\n", 2, {{1, "name", ""}, {1, "msg", "v"}}},
      {"comment row dropped", "name,msg\n// note\nk,v\n", 2, {{1, "name", "k"}}},
      {"quoted comment", "name,msg\n\"//c\",v\n", 2, {{1, "name", ""}}},
      {"blank-only row dropped", "name\n   \n , \nk\n", 2, {{1, "name", "k"}}},
      {"no final line break", "name,msg\nk,v", 2, {{1, "msg", "v"}}},
      {"several final line breaks", "name,msg\nk,v\r\n\r\n\n", 2, {{1, "msg", "v"}}},
      {"missing row and letter case", "name,msg\na,b\nc,d\n", 3,
       {{5, "name", ""}, {1, "Name", ""}, {2, "msg", "d"}, {3, "msg", ""}}},
      {"unknown column", "name\na\n", 2, {{1, "other", ""}}},
      {"duplicate header reads the later column", "k,k\n1,2\n", 2, {{1, "k", "2"}}},
      {"empty header cells keep their place", ",name\nx,y\n", 2, {{1, "name", "y"}}},
      {"tabs are text", "name\n\tx\t\n", 2, {{1, "name", "\tx\t"}}},
      {"short and long rows", "a,b,c\n1\n1,2,3,4\n", 3,
       {{1, "a", "1"}, {1, "c", ""}, {2, "c", "3"}}},
      {"only separators", ",,,\n,,\n\r\n", 0, {{0, "name", ""}}},
      {"GBK texts", "名字,内容\n键,值\n", 2, {{1, "内容", "值"}, {1, "名字", "键"}}},
  };
  for (Source source : kSources) {
    for (const TableCase& c : vecCases) {
      SCOPED_TRACE(c.szName + std::string(source == Source::kFile ? " (file)" : " (bytes)"));
      CTabFile table;
      bool bLoaded = false;
      EXPECT_EQ("", LoadText(table, c.strContent, &bLoaded, ',', source));
      EXPECT_TRUE(bLoaded);
      EXPECT_EQ(c.uRows, table.GetRowCount());
      for (const Cell& cell : c.vecCells)
        EXPECT_EQ(cell.strExpected, table.GetString(cell.uRow, cell.szColumn))
            << "row " << cell.uRow << " column " << cell.szColumn;
    }
  }
}

TEST_F(TabFileTest, OtherSeparatorAndCursor) {
  CTabFile table;
  LoadText(table, "a;b\n1,5;2\n3;4\n", nullptr, ';');
  ASSERT_EQ(3u, table.GetRowCount());
  EXPECT_STREQ("1,5", table.GetString(1, "a"));
  EXPECT_STREQ("4", table.GetString(2, "b"));
  EXPECT_EQ(2u, table.GetCursorRow());
  EXPECT_EQ(2u, table.GetCursorColumn());
  // A failed lookup leaves the cursor where it was.
  EXPECT_STREQ("", table.GetString(9, "a"));
  EXPECT_EQ(2u, table.GetCursorRow());
}

TEST_F(TabFileTest, ReloadReplacesAndEmptyReaderAnswersEmpty) {
  CTabFile table;
  EXPECT_EQ(0u, table.GetRowCount());
  EXPECT_STREQ("", table.GetString(0, "name"));
  LoadText(table, "name\nfirst\nsecond\n");
  LoadText(table, "other\nx\n");
  EXPECT_EQ(2u, table.GetRowCount());
  EXPECT_STREQ("", table.GetString(1, "name"));
  EXPECT_STREQ("x", table.GetString(1, "other"));
}

TEST_F(TabFileTest, MissingFileFailsSilently) {
  CTabFile table;
  CaptureStderr();
  EXPECT_FALSE(table.Load("config/none.csv"));
  EXPECT_EQ("", GetCapturedStderr());
}

TEST_F(TabFileTest, EmptyFileShowsBoxAndGivesEmptyTable) {
  CTabFile table;
  bool bLoaded = false;
  EXPECT_EQ(u8"[KEKernal MessageBox] CTabFile::Load t.csv 文件失败\n",
            LoadText(table, "", &bLoaded));
  EXPECT_TRUE(bLoaded);
  EXPECT_EQ(0u, table.GetRowCount());
}

TEST_F(TabFileTest, NameAssertions) {
  CTabFile table;
  CaptureStderr();
  EXPECT_FALSE(table.Load("table.txt"));
  EXPECT_FALSE(table.Load(".csv"));
  EXPECT_FALSE(table.Load("a"));
  const std::string strSuffix =
      "[KEKernal MessageBox] KEKernal_Assert(stricmp( \".csv\", szFileName + "
      "strlen(szFileName) - 4 ) == 0);\n" + kBoxFile + "Line: 248\n";
  const std::string strLength =
      "[KEKernal MessageBox] KEKernal_Assert(strlen(szFileName) > strlen(\".csv\"));\n" +
      kBoxFile + "Line: 247\n";
  EXPECT_EQ(strSuffix + strLength + strLength + strSuffix, GetCapturedStderr());
  // An upper-case suffix is accepted.
  WriteFile("T.CSV", "name\nv\n");
  CaptureStderr();
  EXPECT_TRUE(table.Load("T.CSV", ',', false));
  EXPECT_EQ("", GetCapturedStderr());
}

TEST_F(TabFileTest, ZeroByteInsideAssertsAndParsingGoesOn) {
  // A zero byte ends the cell it stands in, even inside quotes, and the row
  // goes on; the table is read in blocks of 64 bytes, so the cases put it in
  // the first block and behind quoted text and line breaks that cross one.
  struct ZeroCase {
    const char* szName;
    std::string strContent;
    std::vector<int> vecLines;
    unsigned uCells;  // of row 1
    std::string strName, strB;
  };
  const std::string strZero(1, '\0');
  const std::vector<ZeroCase> vecCases = {
      {"in a cell", "name,b,c\nab" + strZero + "cd,x\n", {194}, 3, "ab", "cd"},
      // The file also has an unclosed quote: still one box, the first one's.
      {"inside quotes", "name,b\n\"a" + strZero + "c,d\n", {194}, 3, "a", "c"},
      {"after quoted text across a block",
       "name,b\n\"" + std::string(70, 'q') + strZero + "z,w\r\n\r\nk,v", {194}, 3,
       std::string(70, 'q'), "z"},
      {"after a run of line breaks across a block",
       "name,b\n" + std::string(60, 'x') + "\r\r\n\n\r\n" + strZero + "tail,t2\n", {194}, 1,
       std::string(60, 'x'), ""},
  };
  for (Source source : kSources) {
    for (const ZeroCase& c : vecCases) {
      SCOPED_TRACE(c.szName + std::string(source == Source::kFile ? " (file)" : " (bytes)"));
      CTabFile table;
      const std::string strBoxes = LoadText(table, c.strContent, nullptr, ',', source);
      EXPECT_EQ(c.vecLines, BoxLines(strBoxes));
      ASSERT_LE(2u, table.GetRowCount());
      EXPECT_EQ(c.uCells, table.GetCellCount(1));
      EXPECT_EQ(c.strName, table.GetString(1, "name"));
      EXPECT_EQ(c.strB, table.GetString(1, "b"));
    }
  }
  // The zero byte's box names the reader's own check.
  CTabFile table;
  EXPECT_EQ("[KEKernal MessageBox] KEKernal_Assert(i == vecBuf.size() - 1);\n" + kBoxFile +
                "Line: 194\n",
            LoadText(table, "name,b,c\nab" + strZero + "cd,x\n"));
  EXPECT_STREQ("x", table.GetString(1, "c"));
}

TEST_F(TabFileTest, UnbalancedQuotesAssert) {
  struct QuoteCase {
    const char* szContent;
    std::vector<int> vecLines;
    unsigned uRows;
    std::string strCell;
  };
  const std::vector<QuoteCase> vecCases = {
      {"name\n\"abc\n", {122}, 2, "abc\n"},
      // A lone quote is its own closing character: only the length fails.
      {"name\n\"", {121}, 1, ""},
      // Four quotes unquote to one quote, which is then a lone quote.
      {"name,v\n\"\"\"\",x\n", {121}, 2, ""},
      // Two lone quotes inside: one box for the file.
      {"name\n\"a\"b\"\"\n", {146}, 2, "a\"b\""},
  };
  for (Source source : kSources) {
    for (const QuoteCase& c : vecCases) {
      SCOPED_TRACE(c.szContent);
      CTabFile table;
      const std::string strBoxes = LoadText(table, c.szContent, nullptr, ',', source);
      EXPECT_EQ(c.vecLines, BoxLines(strBoxes));
      EXPECT_EQ(c.uRows, table.GetRowCount());
      EXPECT_EQ(c.strCell, table.GetString(1, "name"));
    }
  }
}

// A damaged file gives one box and one log line naming it, however many bad
// bytes it holds; what can be read is read.
TEST_F(TabFileTest, DamagedTableIsReportedOnce) {
  // Bytes as a broken disk or a random file gives them: every value, zero
  // bytes and unpaired quotes among them (a fixed generator, so the case is
  // the same every run).
  std::string strRandom(4096, '\0');
  uint32_t uState = 2463534242u;
  for (char& c : strRandom) {
    uState ^= uState << 13;
    uState ^= uState >> 17;
    uState ^= uState << 5;
    c = static_cast<char>(uState >> 24);
  }
  struct DamageCase {
    const char* szName;
    std::string strContent;
    int nLine;  // of the one box; 0: whichever check failed first
  };
  const std::vector<DamageCase> vecCases = {
      {"random bytes", strRandom, 0},
      {"a thousand zero bytes", "name,b\n" + std::string(1000, '\0') + "\nx,y\n", 194},
      {"a cell quoted only in part, two hundred times", "name,b\n" + [] {
         std::string strCells;
         for (int i = 0; i < 200; ++i) strCells += "\"a\"b,";
         return strCells;
       }(), 122},
  };
  const int nDisplayLevel = CKEKernal_Log::Get().GetDisplayLevel();
  CKEKernal_Log::Get().SetDisplayLevel(WL_ERROR);
  for (Source source : kSources) {
    for (const DamageCase& c : vecCases) {
      SCOPED_TRACE(c.szName + std::string(source == Source::kFile ? " (file)" : " (bytes)"));
      CTabFile table;
      CaptureStdout();
      const std::string strBoxes = LoadText(table, c.strContent, nullptr, ',', source);
      const std::string strLog = GetCapturedStdout();
      const std::vector<int> vecLines = BoxLines(strBoxes);
      ASSERT_EQ(1u, vecLines.size()) << strBoxes.substr(0, 2000);
      if (c.nLine != 0) {
        EXPECT_EQ(c.nLine, vecLines[0]);
      }
      size_t uLogLines = 0;
      for (size_t u = strLog.find("CTabFile::Load"); u != std::string::npos;
           u = strLog.find("CTabFile::Load", u + 1))
        ++uLogLines;
      EXPECT_EQ(1u, uLogLines) << strLog;
      if (source == Source::kFile) {
        EXPECT_NE(std::string::npos, strLog.find("t.csv")) << strLog;
      }
    }
  }
  // The readable part of a damaged table is kept.
  CTabFile table;
  CaptureStdout();
  LoadText(table, "name,b\n" + std::string(1000, '\0') + "\nx,y\n");
  GetCapturedStdout();
  CKEKernal_Log::Get().SetDisplayLevel(nDisplayLevel);
  EXPECT_STREQ("x", table.GetString(1, "name"));
}

TEST_F(TabFileTest, BytesLoadReplacesAndNeedsNoFile) {
  CTabFile table;
  WriteFile("t.csv", "name\nfrom file\n");
  ASSERT_TRUE(table.Load("t.csv", ',', false));
  CaptureStderr();
  table.LoadBytes("k;v\n1;2\n", 8, ';');
  EXPECT_STREQ("2", table.GetString(1, "v"));
  EXPECT_STREQ("", table.GetString(1, "name"));
  EXPECT_EQ("", table.GetFileName());
  // Only the bytes given are read.
  table.LoadBytes("name\nab,cd\n", 6);
  EXPECT_STREQ("a", table.GetString(1, "name"));
  // Bytes taken from the table being replaced.
  table.LoadBytes("name,x\nlong enough to matter\n", 29);
  const char* pszOld = table.GetString(1, "name");
  table.LoadBytes(pszOld, std::strlen(pszOld));
  EXPECT_EQ(1u, table.GetRowCount());
  EXPECT_STREQ("long enough to matter", table.GetString(0, "long enough to matter"));
  // Empty bytes: an empty table without the empty-file box.
  table.LoadBytes("", 0);
  table.LoadBytes(nullptr, 0);
  EXPECT_EQ(0u, table.GetRowCount());
  EXPECT_EQ("", GetCapturedStderr());
}

TEST_F(TabFileTest, CellsOfEveryLengthAroundTheScanBlocks) {
  // Texts, quoted regions and line breaks end at every position of the
  // 64-byte blocks the reader scans (two rows, so a block holds the end of one
  // row and the start of the next), including the last bytes of the table.
  for (size_t uLen = 0; uLen < 140; ++uLen) {
    SCOPED_TRACE(uLen);
    const std::string strText(uLen, 'x');
    const std::string strCommas(uLen, ',');
    const std::string strRow = strText + ",\"" + strCommas + "\"," + strText;
    for (const char* szEnd : {"", "\r\n"}) {
      CTabFile table;
      LoadText(table, "name,q,last\n" + strRow + "\r\n" + strRow + szEnd);
      // With nothing in them the rows are dropped.
      ASSERT_EQ(uLen > 0 ? 3u : 1u, table.GetRowCount());
      for (unsigned uRow = 1; uRow < table.GetRowCount(); ++uRow) {
        EXPECT_EQ(strText, table.GetString(uRow, "name"));
        EXPECT_EQ(strCommas, table.GetString(uRow, "q"));
        EXPECT_EQ(strText, table.GetString(uRow, "last"));
      }
    }
  }
}

TEST_F(TabFileTest, LargeFileReadsAsItsBytesDo) {
  // A file of a few megabytes is read and split in parts; every cell must
  // come out as when the same bytes are handed over at once. The rows vary
  // in length so quoted regions, padded cells and runs of line breaks fall
  // across the parts' ends.
  std::string strTable = "id,text,quoted,note\r\n";
  for (unsigned uRow = 1; strTable.size() < (3u << 20); ++uRow) {
    const std::string strPad(uRow % 37, 'p');
    strTable += std::to_string(uRow) + ", " + strPad + " ,\"a,\"\"" + std::to_string(uRow) +
                "\r\n" + strPad + "\"," + (uRow % 3 ? "// note" : "n") +
                std::string(1 + uRow % 4, uRow % 2 ? '\n' : '\r');
  }
  CTabFile fromFile;
  CTabFile fromBytes;
  EXPECT_EQ("", LoadText(fromFile, strTable));
  EXPECT_EQ("", LoadText(fromBytes, strTable, nullptr, ',', Source::kBytes));
  ASSERT_GT(fromFile.GetRowCount(), 20000u);
  ASSERT_EQ(fromBytes.GetRowCount(), fromFile.GetRowCount());
  for (unsigned uRow = 0; uRow < fromFile.GetRowCount(); ++uRow) {
    ASSERT_EQ(fromBytes.GetCellCount(uRow), fromFile.GetCellCount(uRow)) << uRow;
    for (const char* szColumn : {"id", "text", "quoted", "note"})
      ASSERT_STREQ(fromBytes.GetString(uRow, szColumn), fromFile.GetString(uRow, szColumn))
          << "row " << uRow << " column " << szColumn;
  }
  const unsigned uLast = fromFile.GetRowCount() - 1;
  EXPECT_EQ("a,\"" + std::to_string(uLast) + "\r\n" + std::string(uLast % 37, 'p'),
            fromFile.GetString(uLast, "quoted"));
  EXPECT_EQ(std::string(uLast % 37, 'p'), fromFile.GetString(uLast, "text"));
}

TEST_F(TabFileTest, ReadsFromPackWhenAllowed) {
  WritePack("config.wdf", {{"sys/t.csv", "name\npacked\n"}}, true);
  CTabFile table;
  EXPECT_FALSE(table.Load("./config/sys/t.csv", ',', false));
  ASSERT_TRUE(table.Load("./config/sys/t.csv", ',', true));
  EXPECT_STREQ("packed", table.GetString(1, "name"));
}

}  // namespace
