// The Windows backend of the process services through the system's own
// calls: batch files run by cmd on a pipe, the job that holds a child and
// everything it starts, the launcher's handles, the process list and the
// console's quit requests. Loopback only: the long-running command is a ping
// of 127.0.0.1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/launch.h"
#include "platform/process.h"
#include "platform/process_list.h"
#include "platform/process_reaper.h"
#include "platform/quit_signal.h"
#include "platform/win32/native_handle.h"
#include "support/TempFolder.h"

namespace {

using platform::NativeHandleAccess;

// A command that runs for minutes and talks only to this machine.
const char kLongPing[] = "ping -n 300 127.0.0.1 > nul";

bool Runs(DWORD pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return false;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

bool EndsWithin(DWORD pid, int ms) {
  for (int i = 0; i < ms / 10 && Runs(pid); ++i) ::Sleep(10);
  return !Runs(pid);
}

// The processes of a child's job.
std::vector<DWORD> JobProcesses(const platform::Process& process) {
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[63];
  } ids = {};
  std::vector<DWORD> pids;
  HANDLE job = NativeHandleAccess::Of(process).hJob;
  if (!job || !::QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
    return pids;
  for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i)
    pids.push_back(static_cast<DWORD>(ids.list.ProcessIdList[i]));
  return pids;
}

// Waits until the job holds at least count processes (cmd and what it
// started); its process ids.
std::vector<DWORD> WaitForJobProcesses(const platform::Process& process, size_t count) {
  std::vector<DWORD> pids;
  for (int i = 0; i < 1000 && (pids = JobProcesses(process)).size() < count; ++i) ::Sleep(10);
  return pids;
}

std::string WithoutCr(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

class ProcessWin32Test : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter(); }
  void TearDown() override {
    collector_.Stop();
    if (child_.IsValid()) child_.Terminate();
  }

  // Writes a batch file and starts it on a fresh pipe being drained.
  void Start(const std::string& batchGbk) {
    folder_.Write("t.bat", batchGbk);
    ASSERT_TRUE(platform::CreatePipe(read_, write_));
    ASSERT_TRUE(collector_.Start(read_));
    ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, child_)) << platform::GetLastError();
  }

  // Runs a batch file to its end; its output without carriage returns.
  std::string RunBatch(const std::string& batchGbk) {
    Start(batchGbk);
    EXPECT_EQ(platform::WaitResult::kObject0, child_.Wait(60000));
    std::string out;
    EXPECT_TRUE(collector_.Take(1 << 20, out));
    return WithoutCr(out);
  }

  TempFolder folder_{"procwin"};
  platform::PipeEnd read_;
  platform::PipeEnd write_;
  platform::PipeCollector collector_;
  platform::Process child_;
};

TEST_F(ProcessWin32Test, CmdRunsTheBatchFileWithItsEchoRuleAndStopsAtExit) {
  const std::string out = RunBatch("@echo one\r\necho two\r\n@exit\r\n@echo never\r\n");
  EXPECT_EQ(0u, out.find("one\n")) << out;
  EXPECT_NE(std::string::npos, out.find(">echo two\ntwo\n")) << out;
  EXPECT_EQ(std::string::npos, out.find("never")) << out;
}

TEST_F(ProcessWin32Test, StandardErrorGoesIntoThePipeAndTheTextStaysGbk) {
  const std::string out = RunBatch("@echo err 1>&2\r\n@koru_no_such_command\r\n@echo 一区\r\n@exit\r\n");
  EXPECT_EQ(0u, out.find("err")) << out;
  EXPECT_NE(std::string::npos, out.find("koru_no_such_command")) << out;
  EXPECT_NE(std::string::npos, out.find("一区\n")) << out;
}

TEST_F(ProcessWin32Test, ChildPrintingNothingGivesEmptyOutputAtOnce) {
  EXPECT_EQ("", RunBatch("@exit\r\n"));
}

TEST_F(ProcessWin32Test, LargeOutputNeverBlocksAndKeepsTheFirstBytes) {
  folder_.Write("t.bat", "@for /l %%i in (1,1,3000) do @echo %%i\r\n@exit\r\n");
  platform::PipeCollector collector(1000);
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  ASSERT_TRUE(collector.Start(read_));
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write_, child_));
  ASSERT_EQ(platform::WaitResult::kObject0, child_.Wait(60000));
  std::string out;
  ASSERT_TRUE(collector.Take(1 << 20, out));
  EXPECT_EQ(1000u, out.size());
  EXPECT_EQ(0u, WithoutCr(out).find("1\n2\n3\n"));
}

// cmd and the ping it runs share the child's job: a zero-time wait repeats,
// and terminating ends both.
TEST_F(ProcessWin32Test, ZeroWaitRepeatsAndTerminateEndsTheWholeJob) {
  Start(std::string("@") + kLongPing + "\r\n@exit\r\n");
  const std::vector<DWORD> pids = WaitForJobProcesses(child_, 2);
  ASSERT_GE(pids.size(), 2u) << "cmd and its ping";
  EXPECT_EQ(platform::WaitResult::kTimeout, child_.Wait(0));
  EXPECT_EQ(platform::WaitResult::kTimeout, child_.Wait(0));

  EXPECT_TRUE(child_.Terminate());
  EXPECT_EQ(platform::WaitResult::kObject0, child_.Wait(5000));
  EXPECT_EQ(platform::WaitResult::kObject0, child_.Wait(0));
  for (DWORD pid : pids) EXPECT_TRUE(EndsWithin(pid, 5000)) << pid;
  child_.Close();
  EXPECT_FALSE(child_.IsValid());
  EXPECT_EQ(platform::WaitResult::kFailed, child_.Wait(0));
}

// A grandchild started into the background outlives cmd; terminating the
// ended child still ends it.
TEST_F(ProcessWin32Test, TerminateAfterTheChildEndedEndsWhatItLeftRunning) {
  Start(std::string("@start /b ") + kLongPing + "\r\n@exit\r\n");
  ASSERT_EQ(platform::WaitResult::kObject0, child_.Wait(20000));
  const std::vector<DWORD> pids = WaitForJobProcesses(child_, 1);
  ASSERT_EQ(1u, pids.size()) << "the ping cmd left running";
  EXPECT_TRUE(Runs(pids[0]));
  EXPECT_TRUE(child_.Terminate());
  child_.Close();
  EXPECT_TRUE(EndsWithin(pids[0], 5000));
}

// Closing a handle never ends a running child; the tool's stop does.
TEST_F(ProcessWin32Test, AClosedRunningChildRunsUntilTheDescendantsAreEnded) {
  Start(std::string("@") + kLongPing + "\r\n@exit\r\n");
  const std::vector<DWORD> pids = WaitForJobProcesses(child_, 2);
  ASSERT_GE(pids.size(), 2u);
  child_.Close();
  ::Sleep(100);
  for (DWORD pid : pids) EXPECT_TRUE(Runs(pid)) << pid;
  EXPECT_GE(platform::EndDescendants(), 2);
  for (DWORD pid : pids) EXPECT_TRUE(EndsWithin(pid, 5000)) << pid;
  EXPECT_EQ(0, platform::EndDescendants());
}

TEST_F(ProcessWin32Test, FailuresReportAnErrorCode) {
  platform::Process info;
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  EXPECT_FALSE(platform::CreateBatchProcess("missing.bat", write_, info));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, platform::GetLastError());
  EXPECT_FALSE(info.IsValid());
  folder_.Write("t.bat", "@exit\r\n");
  EXPECT_FALSE(platform::CreateBatchProcess("t.bat", platform::PipeEnd(), info));
  EXPECT_EQ(ERROR_INVALID_HANDLE, platform::GetLastError());
  EXPECT_FALSE(info.Terminate());
  std::string out;
  EXPECT_FALSE(collector_.Take(10, out));
  EXPECT_EQ(ERROR_INVALID_HANDLE, platform::GetLastError());
}

// Only the child started on a pipe holds its write end: once ours closes,
// the reader sees the end although another child runs meanwhile.
TEST_F(ProcessWin32Test, PipeEndsGoOnlyToTheirOwnChild) {
  platform::PipeEnd read2, write2;
  ASSERT_TRUE(platform::CreatePipe(read_, write_));
  ASSERT_TRUE(platform::CreatePipe(read2, write2));
  folder_.Write("t.bat", std::string("@") + kLongPing + "\r\n@exit\r\n");
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write2, child_));
  write_.Reset();
  char byte;
  DWORD read = 0;
  EXPECT_FALSE(::ReadFile(NativeHandleAccess::Handle(read_), &byte, 1, &read, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_BROKEN_PIPE), ::GetLastError());
}

TEST(LaunchWin32Test, StandardHandlesAndEnvironmentAreTheOnesGiven) {
  platform::PipeEnd readEnd, writeEnd;
  ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
  std::vector<std::string> env = {"KORU_PROBE=given"};
  wchar_t root[MAX_PATH];
  if (::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH))
    env.push_back("SystemRoot=" + platform::Utf16ToUtf8(std::u16string(root, root + wcslen(root))));
  platform::LaunchOptions options;
  options.vecArgv = {"cmd.exe", "/c", "echo %KORU_PROBE%& echo hidden 1>&2"};
  options.bSearchPath = true;
  options.pEnvironment = &env;
  options.stdIn = platform::ChildStream::NullDevice();
  options.stdOut = platform::ChildStream::To(writeEnd);
  options.stdErr = platform::ChildStream::NullDevice();
  platform::Process child = platform::LaunchProcess(options);
  ASSERT_TRUE(child.IsValid()) << platform::GetLastError();
  EXPECT_NE(0u, child.Id());
  writeEnd.Reset();
  std::string text;
  char buffer[256];
  DWORD n = 0;
  while (::ReadFile(NativeHandleAccess::Handle(readEnd), buffer, sizeof buffer, &n, nullptr) && n > 0)
    text.append(buffer, n);
  EXPECT_EQ("given\n", WithoutCr(text));
  EXPECT_EQ(0, child.WaitForExit());
  EXPECT_FALSE(child.IsValid());
}

TEST(LaunchWin32Test, AProgramThatCannotStartLeavesNoProcessAndItsErrorCode) {
  struct Case {
    const char* program;
    bool searchPath;
  };
  const Case cases[] = {{"C:\\koru\\nonexistent.exe", false}, {"koru_no_such_program", true}};
  for (const Case& c : cases) {
    platform::LaunchOptions options;
    options.vecArgv = {c.program};
    options.bSearchPath = c.searchPath;
    platform::Process child = platform::LaunchProcess(options);
    EXPECT_FALSE(child.IsValid()) << c.program;
    EXPECT_TRUE(platform::GetLastError() == ERROR_FILE_NOT_FOUND ||
                platform::GetLastError() == ERROR_PATH_NOT_FOUND)
        << c.program << " " << platform::GetLastError();
  }
  platform::Process none = platform::LaunchProcess(platform::LaunchOptions());
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(ERROR_INVALID_PARAMETER, platform::GetLastError());
}

TEST(LaunchWin32Test, HandlesMoveAndPipeEndsCloseThemselves) {
  platform::LaunchOptions options;
  options.vecArgv = {"ping", "-n", "300", "127.0.0.1"};
  options.bSearchPath = true;
  options.stdOut = platform::ChildStream::NullDevice();
  options.bEndWithTool = true;
  platform::Process first = platform::LaunchProcess(options);
  ASSERT_TRUE(first.IsValid()) << platform::GetLastError();
  const uint32_t id = first.Id();
  platform::Process second = std::move(first);
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(id, second.Id());
  EXPECT_EQ(platform::WaitResult::kTimeout, second.Wait(0));
  EXPECT_TRUE(second.Terminate());
  EXPECT_EQ(platform::WaitResult::kObject0, second.Wait(5000));

  HANDLE handle = nullptr;
  {
    platform::PipeEnd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    handle = NativeHandleAccess::Handle(readEnd);
    platform::PipeEnd moved = std::move(readEnd);
    EXPECT_FALSE(readEnd.IsValid());
    EXPECT_EQ(handle, NativeHandleAccess::Handle(moved));
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(handle, &flags));
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);
  }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(handle, &flags));
}

TEST(ProcessListWin32Test, ListsThisProcessAndAChildWithTheirImages) {
  const uint32_t self = platform::GetCurrentProcessId();
  const std::string image = platform::GetModulePath();
  const std::string name = image.substr(image.find_last_of("/\\") + 1);
  bool found = false;
  for (const platform::ProcessEntry& e : platform::SnapshotProcesses()) {
    if (e.pid != self) continue;
    found = true;
    EXPECT_EQ(name, e.exeFile);
  }
  EXPECT_TRUE(found);
  std::string path;
  ASSERT_TRUE(platform::GetProcessImagePath(self, &path));
  EXPECT_EQ(0, ::lstrcmpiA(image.c_str(), path.c_str())) << image << " " << path;
  EXPECT_FALSE(platform::GetProcessImagePath(0x7FFFFFF0u, &path));
  EXPECT_NE(0, platform::GetLastError());
}

TEST(QuitSignalWin32Test, TheConsoleHandlerIsSetOnceAndNothingIsNotedWithoutARequest) {
  ASSERT_TRUE(platform::CatchQuitSignals());
  ASSERT_TRUE(platform::CatchQuitSignals());
  EXPECT_EQ(platform::QuitRequest::kNone, platform::TakeQuitSignal());
}

}  // namespace
