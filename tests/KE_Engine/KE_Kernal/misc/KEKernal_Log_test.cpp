#include "KE_Kernal/misc/KEKernal_Log.h"

#include <gtest/gtest.h>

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

}  // namespace
