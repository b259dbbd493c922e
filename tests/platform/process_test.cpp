#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A process that still runs (a killed grandchild may linger as a zombie until
// its new parent reaps it; it no longer runs).
bool ProcessRuns(int pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Each test runs in its own folder, which is also the children's folder.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/koru_process_XXXXXX";
    dir_ = mkdtemp(pattern);
    ASSERT_EQ(0, chdir(dir_.c_str()));
  }
  void TearDown() override {
    collector_.Stop();
    platform::ClosePipeEnd(read_);
    platform::ClosePipeEnd(write_);
    if (info_.hProcess >= 0) {
      platform::TerminateProcess(info_, 0);
      platform::CloseProcessHandle(info_);
    }
    chdir("/");
    std::system(("rm -rf " + dir_).c_str());
  }

  // Writes a batch file, runs it on a fresh pipe and returns the output
  // (GBK) once the child has ended, keeping at most keepBytes of it.
  std::string RunBatch(const std::string& batchGbk, size_t keepBytes = 1 << 20) {
    WriteFile("t.bat", batchGbk);
    platform::PipeCollector collector(keepBytes);
    EXPECT_TRUE(platform::CreatePipe(read_, write_));
    EXPECT_TRUE(collector.Start(read_));
    EXPECT_TRUE(platform::CreateBatchProcess("t.bat", write_, info_));
    EXPECT_EQ(platform::WAIT_OBJECT_0, platform::WaitForProcess(info_, 20000));
    std::string out;
    EXPECT_TRUE(collector.Take(1 << 20, out));
    return out;
  }

  std::string dir_;
  int read_ = -1;
  int write_ = -1;
  platform::ProcessInformation info_;
  platform::PipeCollector collector_;
};

TEST(BatchTranslation, EchoAtPrefixExitAndLineEnds) {
  struct Case {
    const char* batch;
    const char* script;
  };
  const Case cases[] = {
      {"@echo hi\r\n@exit\r\n", "echo hi\nexit\n"},
      {"echo hi\r\nexit\r\n",
       "printf '\\n%s>%s\\n' '/d' 'echo hi'\necho hi\nprintf '\\n%s>%s\\n' '/d' 'exit'\nexit\n"},
      {"@a\n@exit /b 3\n@b\n", "a\nexit 3\n"},
      {"@EXIT\r\n@later\r\n", "exit\n"},
      {"\r\n   \r\n@\r\n@ x\r\n", "x\n"},
      {"echo 'q'\n", "printf '\\n%s>%s\\n' '/d' 'echo '\\''q'\\'''\necho 'q'\n"},
      {"@exitcode\n", "exitcode\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.script, platform::TranslateBatchScript(c.batch, "/d")) << c.batch;
}

TEST_F(ProcessTest, RunsBatchWithEchoAndStopsAtExit) {
  std::string out = RunBatch("@echo one\r\necho two\r\n@exit\r\n@echo never\r\n");
  EXPECT_EQ("one\n\n" + dir_ + ">echo two\ntwo\n", out);
}

TEST_F(ProcessTest, StandardErrorGoesIntoThePipeAndInputIsEmpty) {
  std::string out = RunBatch("@echo err 1>&2\r\n@cat\r\n@no_such_command_koru\r\n@exit\r\n");
  EXPECT_EQ(0u, out.find("err\n"));
  EXPECT_NE(std::string::npos, out.find("no_such_command_koru")) << out;
  EXPECT_NE(std::string::npos, out.find("not found")) << out;
}

TEST_F(ProcessTest, ChildGetsCLocaleAndConvertsToGbk) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The batch is GBK; the child prints UTF-8, which arrives as GBK again.
  std::string out = RunBatch("@echo \"$LC_ALL\" 丢失\r\n@exit\r\n");
  unsetenv("LC_ALL");
  EXPECT_EQ(std::string("C 丢失\n"), out);
}

TEST_F(ProcessTest, ChildPrintingNothingGivesEmptyOutputAtOnce) {
  EXPECT_EQ("", RunBatch("@true\r\n@exit\r\n"));
}

TEST_F(ProcessTest, LargeOutputNeverBlocksAndKeepsTheFirstBytes) {
  std::string out = RunBatch("@seq 1 200000\r\n@exit\r\n", 10000);
  ASSERT_EQ(10000u, out.size());
  EXPECT_EQ(0u, out.find("1\n2\n3\n"));
}

TEST_F(ProcessTest, ZeroWaitRepeatsAndTerminateEndsTheWholeGroup) {
  WriteFile("t.bat", "@sleep 30 &\r\n@echo $! > grandchild.pid\r\n@sleep 30\r\n@exit\r\n");
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, info_));
  for (int i = 0; i < 200 && ReadFile("grandchild.pid").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int grandchild = std::atoi(ReadFile("grandchild.pid").c_str());
  ASSERT_GT(grandchild, 0);
  int child = info_.hProcess;
  EXPECT_EQ(platform::WAIT_TIMEOUT, platform::WaitForProcess(info_, 0));
  EXPECT_EQ(platform::WAIT_TIMEOUT, platform::WaitForProcess(info_, 0));

  EXPECT_TRUE(platform::TerminateProcess(info_, 0));
  EXPECT_EQ(platform::WAIT_OBJECT_0, platform::WaitForProcess(info_, 5000));
  EXPECT_EQ(platform::WAIT_OBJECT_0, platform::WaitForProcess(info_, 0));
  platform::CloseProcessHandle(info_);
  EXPECT_EQ(-1, info_.hProcess);
  EXPECT_EQ(child, info_.dwProcessId);
  EXPECT_FALSE(ProcessRuns(child));
  for (int i = 0; i < 200 && ProcessRuns(grandchild); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessRuns(grandchild));
  EXPECT_EQ(platform::WAIT_FAILED, platform::WaitForProcess(info_, 0));
}

TEST_F(ProcessTest, TerminateAfterTheChildEndedEndsWhatItLeftRunning) {
  WriteFile("t.bat", "@sleep 30 &\r\n@echo $! > grandchild.pid\r\n@exit\r\n");
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, info_));
  ASSERT_EQ(platform::WAIT_OBJECT_0, platform::WaitForProcess(info_, 10000));
  int grandchild = std::atoi(ReadFile("grandchild.pid").c_str());
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProcessRuns(grandchild));
  EXPECT_TRUE(platform::TerminateProcess(info_, 0));
  platform::CloseProcessHandle(info_);
  for (int i = 0; i < 200 && ProcessRuns(grandchild); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessRuns(grandchild));
}

TEST_F(ProcessTest, FailuresReportAnErrorCode) {
  platform::ProcessInformation info;
  errno = 0;
  EXPECT_FALSE(platform::CreateBatchProcess("missing.bat", 1, info));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_EQ(-1, info.hProcess);
  WriteFile("t.bat", "@true\r\n");
  EXPECT_FALSE(platform::CreateBatchProcess("t.bat", -1, info));
  EXPECT_EQ(EBADF, errno);
  EXPECT_FALSE(platform::TerminateProcess(info, 0));
  std::string out;
  EXPECT_FALSE(collector_.Take(10, out));
  EXPECT_EQ(EBADF, errno);
}

TEST_F(ProcessTest, PipeEndsAreCloseOnExecAndMarkedClosed) {
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  // A second child must not hold the first pipe's write end: after the first
  // child ends and our write end closes, the read end sees the end of data.
  int read2 = -1, write2 = -1;
  ASSERT_TRUE(platform::CreatePipe(read2, write2));
  WriteFile("t.bat", "@sleep 30\r\n@exit\r\n");
  platform::ProcessInformation other;
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write2, other));
  platform::ClosePipeEnd(write_);
  EXPECT_EQ(-1, write_);
  char byte;
  EXPECT_EQ(0, ::read(read_, &byte, 1));
  platform::TerminateProcess(other, 0);
  platform::CloseProcessHandle(other);
  platform::ClosePipeEnd(read2);
  platform::ClosePipeEnd(write2);
}

}  // namespace
