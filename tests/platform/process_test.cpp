#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/posix/batch_script.h"
#include "platform/posix/native_handle.h"
#include "support/TempClientFolder.h"

namespace {

std::string ReadFile(const std::string& path) { return ReadTestFile(path); }
void WriteFile(const std::string& path, const std::string& bytes) { WriteTestFile(path, bytes); }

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
  void TearDown() override {
    collector_.Stop();
    if (info_.IsValid()) info_.Terminate();
  }

  // Writes a batch file, runs it on a fresh pipe and returns the output
  // (GBK) once the child has ended, keeping at most keepBytes of it.
  std::string RunBatch(const std::string& batchGbk, size_t keepBytes = 1 << 20) {
    WriteFile("t.bat", batchGbk);
    platform::PipeCollector collector(keepBytes);
    EXPECT_TRUE(platform::CreatePipe(read_, write_));
    EXPECT_TRUE(collector.Start(read_));
    EXPECT_TRUE(platform::CreateBatchProcess("t.bat", write_, info_));
    EXPECT_EQ(platform::WaitResult::kObject0, info_.Wait(20000));
    std::string out;
    EXPECT_TRUE(collector.Take(1 << 20, out));
    return out;
  }

  TempClientFolder folder_;
  platform::PipeEnd read_;
  platform::PipeEnd write_;
  platform::PipeCollector collector_;
  platform::Process info_;
};

TEST(PipeOutput, HostBytesBecomeGbkCutToTheBound) {
  struct Case {
    std::string host;
    size_t max;
    std::string gbk;
  };
  const Case cases[] = {
      {u8"丢包率 0%", 100, "丢包率 0%"},
      {"abcdef", 3, "abc"},
      {u8"中文", 3, std::string("中文").substr(0, 3)},
      {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.gbk, platform::PipeOutputToGbk(c.host, c.max)) << c.host;
}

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
  EXPECT_EQ("one\n\n" + folder_.Data() + ">echo two\ntwo\n", out);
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
  int child = static_cast<int>(info_.Id());
  EXPECT_EQ(platform::WaitResult::kTimeout, info_.Wait(0));
  EXPECT_EQ(platform::WaitResult::kTimeout, info_.Wait(0));

  EXPECT_TRUE(info_.Terminate());
  EXPECT_EQ(platform::WaitResult::kObject0, info_.Wait(5000));
  EXPECT_EQ(platform::WaitResult::kObject0, info_.Wait(0));
  info_.Close();
  EXPECT_FALSE(info_.IsValid());
  EXPECT_FALSE(ProcessRuns(child));
  for (int i = 0; i < 200 && ProcessRuns(grandchild); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessRuns(grandchild));
  EXPECT_EQ(platform::WaitResult::kFailed, info_.Wait(0));
}

TEST_F(ProcessTest, TerminateAfterTheChildEndedEndsWhatItLeftRunning) {
  WriteFile("t.bat", "@sleep 30 &\r\n@echo $! > grandchild.pid\r\n@exit\r\n");
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, info_));
  ASSERT_EQ(platform::WaitResult::kObject0, info_.Wait(10000));
  int grandchild = std::atoi(ReadFile("grandchild.pid").c_str());
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProcessRuns(grandchild));
  EXPECT_TRUE(info_.Terminate());
  info_.Close();
  for (int i = 0; i < 200 && ProcessRuns(grandchild); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessRuns(grandchild));
}

// The shell reads the script as its file, as cmd reads a batch file: a line
// far beyond the system's bound on one argument (128 KB) still runs.
TEST_F(ProcessTest, ALineLongerThanOneArgumentRuns) {
  EXPECT_EQ("ok\n", RunBatch("@echo" + std::string(140000, ' ') + "ok\r\n@exit\r\n"));
  // The script's descriptor is the shell's own, the commands do not get it.
  EXPECT_EQ("", RunBatch("@test -e /dev/fd/3 && echo open\r\n@exit\r\n"));
}

// A child ends when the thread that started it ends, as when the tool is
// killed; a child started from a thread that lives on keeps running.
TEST_F(ProcessTest, AChildEndsWithTheThreadThatStartedIt) {
  WriteFile("t.bat", "@sleep 30\r\n@exit\r\n");
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  bool started = false;
  std::thread starter([&] { started = platform::CreateBatchProcess("t.bat", write_, info_); });
  starter.join();
  ASSERT_TRUE(started);
  EXPECT_EQ(platform::WaitResult::kObject0, info_.Wait(5000));

  platform::Process kept;
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, kept));
  EXPECT_EQ(platform::WaitResult::kTimeout, kept.Wait(300));
  kept.Terminate();
}

TEST_F(ProcessTest, FailuresReportAnErrorCode) {
  platform::Process info;
  errno = 0;
  platform::PipeEnd read, write;
  ASSERT_TRUE(platform::CreatePipe(read, write));
  EXPECT_FALSE(platform::CreateBatchProcess("missing.bat", write, info));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_FALSE(info.IsValid());
  WriteFile("t.bat", "@true\r\n");
  EXPECT_FALSE(platform::CreateBatchProcess("t.bat", platform::PipeEnd(), info));
  EXPECT_EQ(EBADF, errno);
  EXPECT_FALSE(info.Terminate());
  std::string out;
  EXPECT_FALSE(collector_.Take(10, out));
  EXPECT_EQ(EBADF, errno);
}

TEST_F(ProcessTest, PipeEndsAreCloseOnExecAndMarkedClosed) {
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  // A second child must not hold the first pipe's write end: after the first
  // child ends and our write end closes, the read end sees the end of data.
  platform::PipeEnd read2, write2;
  ASSERT_TRUE(platform::CreatePipe(read2, write2));
  WriteFile("t.bat", "@sleep 30\r\n@exit\r\n");
  platform::Process other;
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write2, other));
  write_.Reset();
  EXPECT_FALSE(write_.IsValid());
  char byte;
  EXPECT_EQ(0, ::read(platform::NativeHandleAccess::Fd(read_), &byte, 1));
  other.Terminate();
}

}  // namespace
