#include "KE_Kernal/misc/KEKernal_Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>

#include "support/TempFolder.h"

namespace {

platform::LocalTime g_now;
platform::LocalTime FakeNow() { return g_now; }
uint32_t FakeProcessId() { return 5124; }

std::vector<std::string> LogFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("log", ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test runs in a fresh folder with its own log/ and a log of its own on
// a fake clock and process id.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter();
    std::filesystem::create_directory("log");
    log_.Configure("NetCheck");
    g_now = {2026, 12, 4, 6, 28, 31, 0};
  }
  void TearDown() override {
    log_.CloseFile();
  }
  // Writes one line to this test's log as Log() does to the process-wide one.
  [[gnu::format(gnu_printf, 4, 5)]] int Write(int nLevel, int nModule, const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    const int n = log_.Write(nLevel, nModule, szFormat, args);
    va_end(args);
    return n;
  }
  TempFolder folder_{"log"};
  CKEKernal_Log log_{FakeNow, FakeProcessId};
};

TEST_F(LogTest, LineFormatAndFileName) {
  int n = Write(WL_MUST, M_Logic, "Init %s", "KORUNetcheck");
  const std::string line = "[12/04/26 06:28:31] [WL_MUST] [M_Logic]Init KORUNetcheck\r\n";
  EXPECT_EQ(static_cast<int>(line.size()) + 1, n);
  ASSERT_EQ(std::vector<std::string>{"NetCheck_12_04(06_28_31)_5124.log"}, LogFiles());
  EXPECT_EQ(line, ReadTestFile("log/NetCheck_12_04(06_28_31)_5124.log"));
}

TEST_F(LogTest, ConsoleCopyIsPlainUtf8OutsideATerminal) {
  // Standard output is a file here: no colour codes, the console charset.
  testing::internal::CaptureStdout();
  Write(WL_ERROR, M_Severe, "Init KORUNetcheck：开始启动---");
  EXPECT_EQ(u8"[12/04/26 06:28:31] [WL_ERROR] [严重]Init KORUNetcheck：开始启动---\r\n",
            testing::internal::GetCapturedStdout());
}

TEST_F(LogTest, RotatesOnlyWhenTheLocalHourChanges) {
  g_now = {2026, 12, 4, 6, 59, 59, 0};
  Write(WL_INFO, M_Logic, "a");
  g_now = {2026, 12, 4, 7, 0, 0, 0};
  Write(WL_INFO, M_Logic, "b");
  g_now = {2026, 12, 5, 7, 10, 0, 0};  // next day, same hour: same file
  Write(WL_INFO, M_Logic, "c");
  std::vector<std::string> files = LogFiles();
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ("NetCheck_12_04(06_59_59)_5124.log", files[0]);
  EXPECT_EQ("NetCheck_12_04(07_00_00)_5124.log", files[1]);
  EXPECT_NE(std::string::npos, ReadTestFile("log/" + files[1]).find("]c\r\n"));
}

TEST_F(LogTest, FiltersLevelsAndModules) {
  struct Case {
    int level, module, fileLevel;
    bool written;
  } cases[] = {
      {WL_VERBOSE, M_Logic, 0, true}, {WL_VERBOSE, M_Logic, 2, false},
      {WL_ERROR, M_Common, 2, true},  {6, M_Logic, 0, false},
      {WL_MUST, 10, 0, false},        {-1, M_Logic, 0, false},
  };
  for (const Case& c : cases) {
    log_.SetFileLevel(c.fileLevel);
    int n = Write(c.level, c.module, "x");
    EXPECT_EQ(c.written, n > 0) << c.level << "/" << c.module << "/" << c.fileLevel;
  }
}

TEST_F(LogTest, CutsLongMessagesAt8188Bytes) {
  std::string big(9000, 'x');
  int n = Write(WL_INFO, M_Logic, "%s", big.c_str());
  EXPECT_EQ(8188 + 2 + 1, n);
  std::string content = ReadTestFile("log/" + LogFiles().at(0));
  ASSERT_EQ(8190u, content.size());
  EXPECT_EQ("\r\n", content.substr(8188));
}

TEST_F(LogTest, LongNameNeverOpensAFile) {
  log_.Configure("ThisNameIsLongerThan20");
  EXPECT_GT(Write(WL_MUST, M_Logic, "console only"), 0);
  EXPECT_TRUE(LogFiles().empty());
}

TEST_F(LogTest, MissingLogFolderShowsTheBoxAndWritesConsoleOnly) {
  std::filesystem::remove_all("log");
  testing::internal::CaptureStderr();
  EXPECT_GT(Write(WL_MUST, M_Logic, "x"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find(u8"[提示] 日志模块打开文件失败 .\\log\\NetCheck_12_04"))
      << err;
}

// ---- pruning ----------------------------------------------------------------

// Sets when a file was last written (seconds since 1970); the file clock's
// epoch is the library's own, so the time goes over as a distance from now.
void SetWrittenTime(const std::string& path, time_t written) {
  const auto distance = std::chrono::system_clock::from_time_t(written) - std::chrono::system_clock::now();
  std::error_code ec;
  std::filesystem::last_write_time(
      path,
      std::filesystem::file_time_type::clock::now() +
          std::chrono::duration_cast<std::filesystem::file_time_type::duration>(distance),
      ec);
  ASSERT_FALSE(ec) << path;
}

// A file of the log folder written at a given time (seconds since 1970).
void WriteLogFile(const std::string& name, time_t written) {
  WriteTestFile("log/" + name, "old lines\r\n");
  SetWrittenTime("log/" + name, written);
}

// n files of the NetCheck log, the i-th written i hours after a fixed time;
// the day in their names runs backwards, so only their times tell the order.
std::vector<std::string> WriteOldLogFiles(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "NetCheck_11_%02d(10_00_00)_%d.log", 28 - i % 28, 1000 + i);
    WriteLogFile(name, 1700000000 + i * 3600);
    names.push_back(name);
  }
  return names;
}

TEST(LogFileNameTest, OnlyTheNamesThisLogGivesItsFilesAreItsOwn) {
  const struct {
    const char* name;
    bool own;
  } cases[] = {
      {"NetCheck_12_04(06_28_31)_5124.log", true},
      {"NetCheck_01_31(23_59_59)_1.log", true},
      {"NetCheck_12_04(06_28_31)_.log", false},
      {"NetCheck_12_04(06_28_31)_5124.log.bak", false},
      {"NetCheck_12_04(06_28_31)_5124.txt", false},
      {"NetCheck_notes.log", false},
      {"NetCheckX_12_04(06_28_31)_5124.log", false},
      {"Other_12_04(06_28_31)_5124.log", false},
      {"NetCheck_1_04(06_28_31)_5124.log", false},
      {"NetCheck_12_04(06_28_31)_51a4.log", false},
      {"NetCheck", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.own, CKEKernal_Log::IsFileOfLog(c.name, "NetCheck")) << c.name;
}

TEST_F(LogTest, PruningKeepsTheNewestFilesOfThisLogWithTheOneOfThisRun) {
  const std::vector<std::string> old = WriteOldLogFiles(35);
  const std::vector<std::string> others = {"Other_12_04(06_28_31)_1.log", "NetCheck_notes.log",
                                           "NetCheck_12_04(06_28_31)_5124.txt"};
  for (const std::string& name : others) WriteLogFile(name, 1000000000);  // older than all
  std::filesystem::create_directory("log/NetCheck_01_01(00_00_00)_1.log");

  // No file is open yet: the 29 newest stay, beside the file of this run
  // that the removal's line opens.
  EXPECT_EQ(6, log_.PruneFiles(30));
  std::vector<std::string> expected(old.begin() + 6, old.end());
  expected.insert(expected.end(), others.begin(), others.end());
  expected.push_back("NetCheck_01_01(00_00_00)_1.log");
  expected.push_back("NetCheck_12_04(06_28_31)_5124.log");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, LogFiles());
  EXPECT_EQ("[12/04/26 06:28:31] [WL_INFO] [M_Kernel]日志文件超过30个，已删除最旧的6个\r\n",
            ReadTestFile("log/NetCheck_12_04(06_28_31)_5124.log"));

  // The open file counts among the kept ones, however old it looks.
  SetWrittenTime("log/NetCheck_12_04(06_28_31)_5124.log", 1);
  EXPECT_EQ(20, log_.PruneFiles(10));
  EXPECT_TRUE(TestFileExists("log/NetCheck_12_04(06_28_31)_5124.log"));
  EXPECT_TRUE(TestFileExists("log/" + old.back()));
  EXPECT_FALSE(TestFileExists("log/" + old[old.size() - 10]));
  EXPECT_EQ(10u + others.size() + 1, LogFiles().size());
}

TEST_F(LogTest, PruningLeavesAFolderWithinTheBoundAsItIs) {
  WriteOldLogFiles(29);
  EXPECT_EQ(0, log_.PruneFiles(30));
  EXPECT_EQ(29u, LogFiles().size());
  std::system("rm -rf log");
  EXPECT_EQ(0, log_.PruneFiles(30));
}

}  // namespace
