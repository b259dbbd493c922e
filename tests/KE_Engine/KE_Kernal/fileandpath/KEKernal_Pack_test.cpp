/*
 * Tests that read files out of packs written into the per-test folder that DataDirFixture sets up,
 * each with its own pack registry. Packs come either from CKEKernal_PackWriter or from RawPack,
 * which lays out header and index field by field so that counts, offsets and magic can be wrong on
 * purpose. Reads go through OpenFile and are turned into strings by ReadAll and ReadData. The
 * tests cover round trips, disk and pack search order, first- and second-level packs, name
 * hashing, positioning inside an entry's view, damaged packs and their log lines, packs added from
 * memory, and concurrent readers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DataDirFixture.h"
#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackCipher.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackRegistry.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"

namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

using FilePtr = std::unique_ptr<CKEKernal_File>;

// Sizes the buffer from GetSize and asks for that many 1-byte items in one Read, then trims to the
// count returned, so a short read yields fewer bytes rather than trailing zeros.
std::string ReadAll(CKEKernal_File* pFile) {
  std::string strData(static_cast<size_t>(pFile->GetSize()), '\0');
  unsigned uRead = pFile->Read(&strData[0], 1, static_cast<unsigned>(strData.size()));
  strData.resize(uRead);
  return strData;
}

// Reads a data file the way every user does: open, GetSize, one Read.
std::string ReadData(const char* szPath) {
  FilePtr pFile(OpenFile(szPath, true));
  return pFile ? ReadAll(pFile.get()) : std::string("<none>");
}

// Appends the low byte first: 0x01020304 appends 04 03 02 01.
void PutLE32(std::string& str, uint32_t uValue) {
  for (int i = 0; i < 4; ++i) str += static_cast<char>(uValue >> (8 * i));
}

// A pack assembled field by field, for damaged headers and indexes.
struct RawIndexEntry {
  std::string strPath;
  uint32_t uSize;
  uint32_t uOffset;
};
// Header is four 32-bit fields (magic, zero, count, index offset) in 16 bytes; the body follows at
// offset 16 and each index entry is 16 bytes (name hash, size, offset, 7). Index blocks are
// appended right after the body, so a truthful uIndexOffset is 16 plus the body size, e.g. 20 for
// "abcd"; nothing here checks the values given.
std::string RawPack(uint32_t uMagic, int nCount, uint32_t uIndexOffset, const std::string& strBody,
                    const std::vector<RawIndexEntry>& vecIndex) {
  CKEKernal_PackCipher cipher;
  std::string strHeader;
  PutLE32(strHeader, uMagic);
  PutLE32(strHeader, 0);
  PutLE32(strHeader, static_cast<uint32_t>(nCount));
  PutLE32(strHeader, uIndexOffset);
  cipher.Scramble(reinterpret_cast<uint8_t*>(&strHeader[0]), 16);
  std::string strPack = strHeader + strBody;
  for (const RawIndexEntry& entry : vecIndex) {
    std::string strBlock;
    // The index stores only NameHash of the path, so lookups match names through their hash.
    PutLE32(strBlock, NameHash(entry.strPath.c_str()));
    PutLE32(strBlock, entry.uSize);
    PutLE32(strBlock, entry.uOffset);
    PutLE32(strBlock, 7);
    cipher.Scramble(reinterpret_cast<uint8_t*>(&strBlock[0]), 16);
    strPack += strBlock;
  }
  return strPack;
}

class PackTest : public DataDirFixture {};

TEST_F(PackTest, RoundTripPlainAndScrambled) {
  for (bool bScramble : {false, true}) {
    SCOPED_TRACE(bScramble);
    // Both passes write config.wdf; a fresh registry keeps the second pass from reading the pack
    // opened in the first.
    UseFreshPacks();
    std::string strBinary;
    // 300 bytes of i*7 truncated to char, starting with a zero byte, so content is not text.
    for (int i = 0; i < 300; ++i) strBinary += static_cast<char>(i * 7);
    WritePack("config.wdf",
              {{"sys/NetJudged.csv", "a,b\n1,2\n"}, {"gui/font.csv", strBinary}, {"empty.txt", ""}},
              bScramble);
    // config.wdf answers paths below config/; the leading "./" and backslashes in the next line
    // reach the same entry.
    EXPECT_EQ("a,b\n1,2\n", ReadData("./config/sys/NetJudged.csv"));
    EXPECT_EQ(strBinary, ReadData("config\\gui\\font.csv"));

    // A zero-length entry still opens; a read returns nothing and reports end of file.
    FilePtr pEmpty(OpenFile("config/empty.txt", true));
    ASSERT_TRUE(pEmpty);
    char c = 'x';
    EXPECT_EQ(0u, pEmpty->Read(&c, 1, 1));
    EXPECT_TRUE(pEmpty->Eof());

    FilePtr pFile(OpenFile("config/sys/NetJudged.csv", true));
    ASSERT_TRUE(pFile);
    EXPECT_EQ("config/sys/NetJudged.csv", pFile->GetName());
    EXPECT_EQ(bScramble, pFile->IsContentScrambled());
    // Without packs the entry is not found.
    EXPECT_EQ(nullptr, OpenFile("config/sys/NetJudged.csv", false));
  }
}

TEST_F(PackTest, ContentIsStoredScrambledOnlyWhenAsked) {
  const std::string strText = "plain text that must not show";
  WritePack("plain.wdf", {{"a.txt", strText}}, false);
  WritePack("mixed.wdf", {{"a.txt", strText}}, true);
  // Opened with packs off, so the .wdf file itself is read as a loose file and its raw bytes can
  // be searched.
  FilePtr pPlain(OpenFile("plain.wdf", false));
  FilePtr pMixed(OpenFile("mixed.wdf", false));
  const std::string strPlainPack = ReadAll(pPlain.get());
  const std::string strMixedPack = ReadAll(pMixed.get());
  EXPECT_NE(std::string::npos, strPlainPack.find(strText));
  EXPECT_EQ(std::string::npos, strMixedPack.find(strText));
  // Header and index never show their plain values.
  EXPECT_EQ(std::string::npos, strPlainPack.find("PFDW"));
}

TEST_F(PackTest, SearchOrder) {
  WritePack("config.wdf", {{"sys/t.csv", "from pack"}}, true);
  WriteFile("config/sys/t.csv", "from disk");
  // With pack first the pack copy wins; with disk first the loose copy wins for the same path.
  KEKernal_SetReadPackFirst(true);
  EXPECT_EQ("from pack", ReadData("./config/sys/t.csv"));
  KEKernal_SetReadPackFirst(false);
  EXPECT_EQ("from disk", ReadData("./config/sys/t.csv"));
  EXPECT_FALSE(KEKernal_GetReadPackFirst());
  // Either order falls back to the other source.
  WriteFile("config/only_disk.txt", "disk");
  WritePack("interface.wdf", {{"only_pack.txt", "pack"}}, false);
  for (bool bPackFirst : {true, false}) {
    KEKernal_SetReadPackFirst(bPackFirst);
    EXPECT_EQ("disk", ReadData("config/only_disk.txt"));
    EXPECT_EQ("pack", ReadData("interface/only_pack.txt"));
  }
}

TEST_F(PackTest, SecondLevelPack) {
  WritePack("config/sys.wdf", {{"NetJudged.csv", "second level"}}, false);
  // No config.wdf exists, so config/sys.wdf serves config/sys/ paths.
  EXPECT_EQ("second level", ReadData("config/sys/NetJudged.csv"));
  // A first-level pack, once it exists, is the only one asked.
  WritePack("data.wdf", {{"other.txt", "x"}}, false);
  WritePack("data/sub.wdf", {{"f.txt", "hidden"}}, false);
  EXPECT_EQ("<none>", ReadData("data/sub/f.txt"));
  // folder/file.txt has no second slash: no second-level pack, disk only.
  WriteFile("folder/file.txt", "loose");
  EXPECT_EQ("loose", ReadData("folder/file.txt"));
  // A name without a folder finds nothing when only a loose file in a folder exists.
  EXPECT_EQ("<none>", ReadData("nofolder.txt"));
}

TEST_F(PackTest, NamesDifferingInCaseOrSlashesMatch) {
  // The hash ignores case and treats backslash and slash alike, but every character of the name
  // counts.
  EXPECT_EQ(NameHash("sys/NetJudged.csv"), NameHash("SYS\\netjudged.CSV"));
  EXPECT_NE(NameHash("sys/NetJudged.csv"), NameHash("sys/NetJudged.cs"));
  WritePack("config.wdf", {{"Sys\\NetJudged.CSV", "found"}}, true);
  EXPECT_EQ("found", ReadData("config/SYS/netjudged.CSV"));
  EXPECT_EQ("found", ReadData(".\\config\\SYS\\NetJudged.csv"));
  // The builder refuses a second name that hashes alike.
  CKEKernal_PackWriter writer(false);
  std::string strError;
  EXPECT_TRUE(writer.AddEntry("a/B.txt", "1", 0, &strError));
  // Refused because it hashes like "a/B.txt"; the error text names the refused path.
  EXPECT_FALSE(writer.AddEntry("A\\b.TXT", "2", 0, &strError));
  EXPECT_THAT(strError, HasSubstr("A\\b.TXT"));
}

// f.bin sits between two other entries, so its view must stop at its own 10 bytes.
TEST_F(PackTest, ViewPositions) {
  WritePack("config.wdf", {{"before.bin", "0123"}, {"f.bin", "abcdefghij"}, {"after.bin", "ZZZZ"}},
            true);
  FilePtr pFile(OpenFile("config/f.bin", true));
  ASSERT_TRUE(pFile);
  EXPECT_EQ(10, pFile->GetSize());

  struct SeekCase {
    // Start position, seek offset, origin, expected return value and expected Tell afterwards.
    int nFrom, nOffset, nOrigin, nResult, nTell;
  };
  // Origin 0 counts from the start, 1 from the current position and 2 from the end; -1 acts like 0
  // and 3 is refused. A failed seek returns -1 and leaves the position at 5, e.g. 5+6 from current
  // is 11, past the end of 10, while seeking to exactly 10 from the end succeeds.
  const std::vector<SeekCase> vecSeeks = {
      {0, 3, 0, 0, 3},  {0, 3, -1, 0, 3}, {4, 2, 1, 0, 6},    {4, -4, 1, 0, 0},
      {0, 0, 2, 0, 10}, {0, -3, 2, 0, 7}, {5, 1, 2, -1, 5},   {5, 11, 0, -1, 5},
      {5, -1, 0, -1, 5}, {5, 0, 3, -1, 5}, {5, 6, 1, -1, 5},
  };
  for (const SeekCase& s : vecSeeks) {
    pFile->SetPosition(s.nFrom);
    EXPECT_EQ(s.nResult, pFile->Seek(s.nOffset, s.nOrigin))
        << s.nFrom << " " << s.nOffset << " " << s.nOrigin;
    EXPECT_EQ(s.nTell, pFile->Tell());
  }
  // SetPosition returns the former position, 5 from the last seek case, and moves to 2, so the
  // next read starts at 'c'.
  EXPECT_EQ(5, pFile->SetPosition(2));

  // Pieces read after a seek give the same bytes as a whole read.
  char szPart[4] = {};
  EXPECT_EQ(3u, pFile->Read(szPart, 1, 3));
  EXPECT_STREQ("cde", szPart);
  // Reads stop at the end of the view, in whole items.
  pFile->SetPosition(0);
  char szBuf[32] = {};
  // Five items of 4 bytes ask for 20, but only 10 remain: two whole items are read and the return
  // value counts bytes, 8, leaving "ij" unread.
  EXPECT_EQ(8u, pFile->Read(szBuf, 4, 5));
  EXPECT_STREQ("abcdefgh", szBuf);
  EXPECT_FALSE(pFile->Eof());
  EXPECT_EQ(2u, pFile->Read(szBuf, 1, 30));
  EXPECT_EQ(std::string("ij"), std::string(szBuf, 2));
  EXPECT_TRUE(pFile->Eof());
  EXPECT_EQ(0u, pFile->Read(szBuf, 1, 30));
}

TEST_F(PackTest, PositionOutsideTheViewIsReported) {
  WritePack("config.wdf", {{"f.bin", "abc"}}, false);
  FilePtr pFile(OpenFile("config/f.bin", true));
  ASSERT_TRUE(pFile);
  CaptureStderr();
  CaptureStdout();
  // The entry holds 3 bytes, so 5 lies past its end; the assertions are printed to stderr as
  // message-box text.
  pFile->SetPosition(5);
  EXPECT_FALSE(pFile->Eof());
  char c;
  EXPECT_EQ(0u, pFile->Read(&c, 1, 1));
  const std::string strLog = GetCapturedStdout();
  const std::string strBoxes = GetCapturedStderr();
  const std::string strFile = "File: src/KE_Engine/KE_Kernal/fileandpath/KEKernal_File\n";
  const std::string strDamaged = u8"config/f.bin文件结构损坏，若一定出现此情况，请重新安装客户端";
  EXPECT_EQ("[KEKernal MessageBox] KEKernal_Assert(m_nCurTell <= m_nEndTell);\n" + strFile +
                "Line: 159\n"
                "[KEKernal MessageBox] " + strDamaged + "\n"
                "[KEKernal MessageBox] KEKernal_Assert(m_nCurTell >= m_nBeginTell && "
                "m_nCurTell <= m_nEndTell);\n" + strFile + "Line: 56\n"
                "[KEKernal MessageBox] KEKernal_Assert(this->m_fFile && this->m_nCurTell >= "
                "this->m_nBeginTell && this->m_nCurTell <= this->m_nEndTell && pMemBuffer);\n" +
                strFile + "Line: 240\n",
            strBoxes);
  // Positions are logged as pack offsets: the entry begins after the 16-byte header at 16 and ends
  // at 19, so position 5 becomes 21.
  EXPECT_THAT(strLog, HasSubstr("CKEKernal_File::Eof " + strDamaged + " curr[21] begin[16] end[19]"));
}

TEST_F(PackTest, DamagedHeadersAreLoggedOnce) {
  // A well-formed empty pack is 16 bytes; keeping 10 of them leaves the header cut short.
  std::string strGood = RawPack(0x57444650u, 0, 16, "", {});
  WriteFile("short.wdf", strGood.substr(0, 10));
  WriteFile("foreign.wdf", RawPack(0x12345678u, 1, 16, "", {{"a.txt", 0, 16}}));
  CaptureStdout();
  EXPECT_EQ("<none>", ReadData("short/a.txt"));
  EXPECT_EQ("<none>", ReadData("foreign/a.txt"));
  // The same damaged pack is asked for twice.
  EXPECT_EQ("<none>", ReadData("foreign/a.txt"));
  const std::string strLog = GetCapturedStdout();
  EXPECT_THAT(strLog, HasSubstr("[WL_MUST] [M_Logic]CKEKernal_File_Pack::Open brisel544"));
  const size_t uFirst = strLog.find("CKEKernal_File_Pack::Open brisel553");
  ASSERT_NE(std::string::npos, uFirst);
  // Searching from 40 bytes past the first hit skips that hit, so the line must not occur a second
  // time.
  EXPECT_EQ(std::string::npos, strLog.find("brisel553", uFirst + 40));
}

// cut.wdf is 36 bytes, but two index entries at offset 20 would need 52; far.wdf puts the index at
// 4000; huge.wdf claims 0x7fffffff entries. All three are refused whole.
TEST_F(PackTest, IndexOrEntriesBeyondTheFileAreRefused) {
  // The index claims two entries but the file ends after one.
  WriteFile("cut.wdf", RawPack(0x57444650u, 2, 20, "abcd", {{"a.txt", 4, 16}}));
  // The index lies beyond the end.
  WriteFile("far.wdf", RawPack(0x57444650u, 1, 4000, "abcd", {{"a.txt", 4, 16}}));
  // A huge count must not make the loader loop or allocate.
  WriteFile("huge.wdf", RawPack(0x57444650u, 0x7fffffff, 20, "abcd", {{"a.txt", 4, 16}}));
  // One entry reaches past the end, one starts beyond it, one is sound.
  WriteFile("mixed.wdf", RawPack(0x57444650u, 3, 24, "abcdefgh",
                                 {{"big.txt", 100, 16}, {"far.txt", 1, 900}, {"ok.txt", 4, 20}}));
  CaptureStdout();
  EXPECT_EQ("<none>", ReadData("cut/a.txt"));
  EXPECT_EQ("<none>", ReadData("far/a.txt"));
  EXPECT_EQ("<none>", ReadData("huge/a.txt"));
  // mixed.wdf is still loaded: only its bad entries are refused.
  EXPECT_EQ("<none>", ReadData("mixed/big.txt"));
  EXPECT_EQ("<none>", ReadData("mixed/far.txt"));
  // Offset 20 is byte 4 of the body, which starts at 16 after the header, hence "efgh".
  EXPECT_EQ("efgh", ReadData("mixed/ok.txt"));
  const std::string strLog = GetCapturedStdout();
  EXPECT_THAT(strLog, HasSubstr(u8"CKEKernal_File_Pack::Open cut.wdf 索引超出文件"));
  EXPECT_THAT(strLog, HasSubstr(u8"CKEKernal_File_Pack::Open far.wdf 索引超出文件"));
  EXPECT_THAT(strLog, HasSubstr(u8"CKEKernal_File_Pack::Open huge.wdf 索引超出文件"));
  // 72 bytes is the 16-byte header, the 8-byte body and three 16-byte index entries.
  EXPECT_THAT(strLog, HasSubstr(u8"偏移[16] 长度[100] 文件长度[72]"));
  EXPECT_THAT(strLog, HasSubstr(u8"偏移[900] 长度[1] 文件长度[72]"));
}

TEST_F(PackTest, QueryEntryAndLoadFile) {
  WritePack("config.wdf", {{"x.bin", "12345"}, {"y.bin", "hello"}}, true);
  KEKernal_PackEntryInfo info;
  ASSERT_TRUE(KEKernal_QueryEntry("config.wdf", "Y.BIN", &info));
  // The writer placed x.bin's 5 bytes right after the 16-byte header, so y.bin starts at 21; the
  // entry name is matched regardless of case.
  EXPECT_EQ(21u, info.uOffset);
  EXPECT_EQ(5u, info.uSize);
  EXPECT_EQ(0u, info.uExtra);
  EXPECT_FALSE(KEKernal_QueryEntry("config.wdf", "z.bin", &info));
  EXPECT_FALSE(KEKernal_QueryEntry("none.wdf", "x.bin", &info));

  // Fields start with values the loader must overwrite, so the checks show it sets uReserved to 0
  // and writes a zero byte after the data.
  struct Seen {
    std::string strData;
    uint32_t uReserved = 9;
    char cTerminator = 'x';
  } seen;
  auto consumer = [](void* pContext, const KEKernal_FileBlock* pBlock) {
    Seen* pSeen = static_cast<Seen*>(pContext);
    pSeen->strData.assign(pBlock->pData, pBlock->uSize);
    pSeen->uReserved = pBlock->uReserved;
    // Reads one byte past the data, which the loader sets to '\0'.
    pSeen->cTerminator = pBlock->pData[pBlock->uSize];
  };
  EXPECT_TRUE(KEKernal_LoadFile("config/y.bin", &seen, consumer));
  EXPECT_EQ("hello", seen.strData);
  EXPECT_EQ(0u, seen.uReserved);
  EXPECT_EQ('\0', seen.cTerminator);
  EXPECT_FALSE(KEKernal_LoadFile("config/missing.bin", &seen, consumer));
  CaptureStderr();
  // An empty name is refused through an assertion printed to stderr.
  EXPECT_FALSE(KEKernal_LoadFile("", &seen, consumer));
  EXPECT_THAT(GetCapturedStderr(),
              HasSubstr("KEKernal_Assert(szFileName != NULL && szFileName[0] != 0);"));
}

TEST_F(PackTest, LongPathsAndFoldersAreNotOpened) {
  WriteFile("dir/f.txt", "x");
  // A folder does not open as a file, and neither does a null path.
  EXPECT_EQ(nullptr, OpenFile("dir", false));
  EXPECT_EQ(nullptr, OpenFile(nullptr, true));
  // 4 plus 300 characters gives the 304 bytes named in the log.
  std::string strLong = "dir/" + std::string(300, 'a');
  CaptureStdout();
  EXPECT_EQ(nullptr, OpenFile(strLong.c_str(), true));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr(u8"OpenFile 路径过长(304字节)"));
}

// Replaces every occurrence of one text by another.
std::string ReplaceAll(std::string strText, const std::string& strFrom, const std::string& strTo) {
  // Searching resumes after the inserted text, so a replacement that contains strFrom, such as "a"
  // to "aa", does not loop.
  for (size_t u = strText.find(strFrom); u != std::string::npos; u = strText.find(strFrom, u))
    strText.replace(u, strFrom.size(), strTo), u += strTo.size();
  return strText;
}

// A log text without the time stamp that starts each line ("[12/14/26
// 07:21:08] "): two reads a second apart log the same lines.
std::string WithoutLogTimes(const std::string& strLog) {
  std::string strOut;
  size_t uStart = 0;
  // Works line by line; a last line without a newline is kept whole.
  while (uStart < strLog.size()) {
    size_t uEnd = strLog.find('\n', uStart);
    uEnd = uEnd == std::string::npos ? strLog.size() : uEnd + 1;
    size_t uFrom = uStart;
    // Drops everything up to the first "] " on a line that starts with '[', e.g. "[t] [WL_MUST] x"
    // becomes "[WL_MUST] x".
    if (strLog[uStart] == '[') {
      const size_t uClose = strLog.find("] ", uStart);
      if (uClose != std::string::npos && uClose < uEnd) uFrom = uClose + 2;
    }
    strOut.append(strLog, uFrom, uEnd - uFrom);
    uStart = uEnd;
  }
  return strOut;
}

TEST_F(PackTest, PackInMemoryReadsLikeThePackOnDisk) {
  std::string strScrambled;
  {
    // Built in memory and scrambled, so both copies are checked on scrambled content as well as on
    // the damaged layouts below.
    CKEKernal_PackWriter writer(true);
    std::string strError;
    writer.AddEntry("sys/t.csv", "name\npacked\n", 0, &strError);
    writer.AddEntry("bin.dat", std::string("\0\1\2\3\xff", 5), 0, &strError);
    strScrambled = writer.Build();
  }
  const std::string strGood = RawPack(0x57444650u, 0, 16, "", {});
  struct Case {
    const char* szName;
    std::string strPack;
  };
  const std::vector<Case> vecCases = {
      {"scrambled", strScrambled},
      {"empty", ""},
      {"short header", strGood.substr(0, 10)},
      {"foreign magic", RawPack(0x12345678u, 1, 16, "", {{"a.txt", 0, 16}})},
      {"index cut", RawPack(0x57444650u, 2, 20, "abcd", {{"a.txt", 4, 16}})},
      {"huge count", RawPack(0x57444650u, 0x7fffffff, 20, "abcd", {{"a.txt", 4, 16}})},
      {"entries past the end",
       RawPack(0x57444650u, 3, 24, "abcdefgh",
               {{"big.txt", 100, 16}, {"far.txt", 1, 900}, {"ok.txt", 4, 20}})},
      // An entry over the header and the index reads them as stored.
      {"entry over the index", RawPack(0x57444650u, 1, 16, "", {{"a.txt", 32, 0}})},
  };
  const char* const szEntries[] = {"sys/t.csv", "bin.dat", "a.txt", "big.txt", "far.txt",
                                   "ok.txt", "none.txt"};
  int nCase = 0;
  for (const Case& c : vecCases) {
    SCOPED_TRACE(c.szName);
    const std::string strDisk = "disk" + std::to_string(nCase);
    const std::string strMemory = "mem" + std::to_string(nCase++);
    // Each case is stored as diskN.wdf on disk and added as memN.wdf from bytes, with unique names
    // so no case sees another's pack.
    WriteFile(strDisk + ".wdf", c.strPack);
    CaptureStdout();
    const std::string strFirst = ReadData((strDisk + "/" + szEntries[0]).c_str());
    const std::string strDiskLog = GetCapturedStdout();
    CaptureStdout();
    // The disk pack logs while it is first read, the memory pack while it is added; after times
    // are dropped and the pack names are replaced by X, both logs must be equal.
    CKEKernal_PackRegistry::Get().AddPackBytes(("./" + strMemory + ".wdf").c_str(),
                                               c.strPack.data(), c.strPack.size());
    const std::string strMemoryLog = GetCapturedStdout();
    EXPECT_EQ(ReplaceAll(WithoutLogTimes(strDiskLog), strDisk, "X"),
              ReplaceAll(WithoutLogTimes(strMemoryLog), strMemory, "X"));
    EXPECT_EQ(strFirst, ReadData((strMemory + "/" + szEntries[0]).c_str()));
    for (const char* szEntry : szEntries) {
      FilePtr pDisk(OpenFile((strDisk + "/" + szEntry).c_str(), true));
      FilePtr pMemory(OpenFile((strMemory + "/" + szEntry).c_str(), true));
      // Every name must open in both packs or in neither, and opened entries must match in
      // content, name, seek, a 2-byte read and end-of-file state.
      ASSERT_EQ(pDisk == nullptr, pMemory == nullptr) << szEntry;
      if (!pDisk) continue;
      EXPECT_EQ(ReadAll(pDisk.get()), ReadAll(pMemory.get())) << szEntry;
      // The name was added as "./memN.wdf" but the opened file reports it without "./".
      EXPECT_EQ(strMemory + "/" + szEntry, pMemory->GetName());
      // Pieces after a seek match as well.
      ASSERT_EQ(pDisk->Seek(1, 0), pMemory->Seek(1, 0));
      char szDisk[3] = {}, szMemory[3] = {};
      EXPECT_EQ(pDisk->Read(szDisk, 1, 2), pMemory->Read(szMemory, 1, 2));
      EXPECT_EQ(std::string(szDisk, 2), std::string(szMemory, 2)) << szEntry;
      EXPECT_EQ(pDisk->Eof(), pMemory->Eof());
    }
  }
  // mem0 is the scrambled case; skipping the 5 bytes of "name\n" leaves the second line.
  EXPECT_EQ("packed\n", ReadData("mem0/sys/t.csv").substr(5));
  // A pack path already known keeps its pack.
  EXPECT_FALSE(CKEKernal_PackRegistry::Get().AddPackBytes("mem0.wdf", strGood.data(),
                                                          strGood.size()));
  EXPECT_EQ("name\npacked\n", ReadData("mem0/sys/t.csv"));
}

TEST_F(PackTest, ConcurrentReadersOfOnePack) {
  std::vector<DataDirFixture::PackEntry> vecEntries;
  for (int i = 0; i < 8; ++i)
    vecEntries.push_back({"e" + std::to_string(i) + ".bin", std::string(4096 + i, static_cast<char>('a' + i))});
  WritePack("config.wdf", vecEntries, true);
  std::vector<int> vecFailures(8, 0);
  std::vector<std::thread> vecThreads;
  for (int t = 0; t < 8; ++t) {
    // Each thread counts failures in its own slot, so the threads share no counter; vecEntries is
    // only read.
    vecThreads.emplace_back([t, &vecEntries, &vecFailures] {
      for (int n = 0; n < 200; ++n) {
        // Threads start at different entries, so each entry is read by several threads at the same
        // moments.
        const PackEntry& entry = vecEntries[(t + n) % 8];
        FilePtr pFile(OpenFile(("config/" + entry.strPath).c_str(), true));
        if (!pFile || ReadAll(pFile.get()) != entry.strData) ++vecFailures[t];
      }
    });
  }
  for (std::thread& thread : vecThreads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(0, vecFailures[t]) << "thread " << t;
}

}  // namespace
