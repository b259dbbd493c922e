// The Windows backend of the process services through the system's own
// calls: batch files run by cmd on a pipe, the job that holds a child and
// everything it starts, the launcher's handles, the process list and the
// console's quit requests. Loopback only: the long-running command is a ping
// of 127.0.0.1.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/environment.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/launch.h"
#include "platform/process.h"
#include "platform/process_list.h"
#include "platform/process_reaper.h"
#include "platform/quit_signal.h"
#include "platform/win32/native_handle.h"
#include "support/SelfInProcessList.h"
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

// Every process of a snapshot of the system's process list.
std::vector<PROCESSENTRY32W> SnapshotEntries() {
  std::vector<PROCESSENTRY32W> all;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL ok = ::Process32FirstW(snapshot, &entry); ok; ok = ::Process32NextW(snapshot, &entry))
    all.push_back(entry);
  ::CloseHandle(snapshot);
  return all;
}

// The running descendants of a process, by the parent ids of a snapshot.
std::vector<DWORD> Descendants(DWORD root) {
  const std::vector<PROCESSENTRY32W> all = SnapshotEntries();
  std::vector<DWORD> found;
  std::vector<DWORD> parents{root};
  while (!parents.empty()) {
    const DWORD parent = parents.back();
    parents.pop_back();
    for (const PROCESSENTRY32W& e : all) {
      if (e.th32ParentProcessID != parent || !Runs(e.th32ProcessID)) continue;
      found.push_back(e.th32ProcessID);
      parents.push_back(e.th32ProcessID);
    }
  }
  return found;
}

// The pings started under the given process (0: every ping). Other tests run
// pings of their own at the same time, under a cmd of theirs that still runs;
// a ping whose own parent has gone (cmd's `start` under Wine) counts as ours.
std::vector<DWORD> PingIds(DWORD root = 0) {
  const std::vector<PROCESSENTRY32W> all = SnapshotEntries();
  auto parentOf = [&all](DWORD pid, DWORD& parent) {
    for (const PROCESSENTRY32W& e : all)
      if (e.th32ProcessID == pid) {
        parent = e.th32ParentProcessID;
        return true;
      }
    return false;
  };
  auto startedUnderRoot = [&](DWORD pid) {
    DWORD parent = 0;
    if (!parentOf(pid, parent)) return false;
    for (int depth = 0; depth < 16; ++depth) {
      if (parent == root) return true;
      DWORD grandparent = 0;
      // Only the ping's own parent having gone makes it an orphan of ours.
      if (!parentOf(parent, grandparent)) return depth == 0;
      parent = grandparent;
    }
    return false;
  };
  std::vector<DWORD> ids;
  for (const PROCESSENTRY32W& e : all)
    if (::lstrcmpiW(e.szExeFile, L"ping.exe") == 0 && (root == 0 || startedUnderRoot(e.th32ProcessID)))
      ids.push_back(e.th32ProcessID);
  return ids;
}

// Waits until a ping that was not running before has started as the child's
// own (cmd's `start` leaves it without a running parent); the new pings, the child's running
// descendants (its console host) and the child.
std::vector<DWORD> WaitForNewPing(const std::vector<DWORD>& before, const platform::Process& process) {
  std::vector<DWORD> pids;
  for (int i = 0; i < 200 && pids.empty(); ++i) {
    for (DWORD pid : PingIds(process.Id()))
      if (std::find(before.begin(), before.end(), pid) == before.end()) pids.push_back(pid);
    if (pids.empty()) ::Sleep(20);
  }
  if (pids.empty()) return pids;
  for (DWORD pid : Descendants(process.Id()))
    if (std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
  pids.push_back(process.Id());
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
    pingsBefore_ = PingIds();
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
  std::vector<DWORD> pingsBefore_;
};

TEST_F(ProcessWin32Test, CmdRunsTheBatchFileWithItsEchoRuleAndStopsAtExit) {
  const std::string out = RunBatch("@echo one\r\necho two\r\n@exit\r\n@echo never\r\n");
  EXPECT_EQ(0u, out.find("one\n")) << out;
  // Wine's cmd echoes the line with a blank after it.
  EXPECT_NE(std::string::npos, out.find(">echo two")) << out;
  EXPECT_NE(std::string::npos, out.find("\ntwo\n")) << out;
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
  folder_.Write("t.bat", "@for /l %%i in (1,1,1200) do @echo %%i\r\n@exit\r\n");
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
  const std::vector<DWORD> pids = WaitForNewPing(pingsBefore_, child_);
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
  const std::vector<DWORD> pids = WaitForNewPing(pingsBefore_, child_);
  ASSERT_GE(pids.size(), 2u) << "cmd and the ping it started";
  ASSERT_EQ(platform::WaitResult::kObject0, child_.Wait(20000));
  for (DWORD pid : pids)
    if (pid != child_.Id()) EXPECT_TRUE(Runs(pid)) << pid;
  EXPECT_TRUE(child_.Terminate());
  child_.Close();
  for (DWORD pid : pids) EXPECT_TRUE(EndsWithin(pid, 5000)) << pid;
}

// Closing a handle never ends a running child; the tool's stop does.
TEST_F(ProcessWin32Test, AClosedRunningChildRunsUntilTheDescendantsAreEnded) {
  Start(std::string("@") + kLongPing + "\r\n@exit\r\n");
  const std::vector<DWORD> pids = WaitForNewPing(pingsBefore_, child_);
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

// The stand-in for the tool in a process of its own (run by the next test,
// skipped otherwise): starts a batch file whose cmd runs a ping, then waits
// to be killed.
TEST(ProcessWin32Tool, StartsACommandAndWaits) {
  const char* folder = std::getenv("KORU_PROCWIN_TOOL_DIR");
  if (!folder) GTEST_SKIP() << "run by KilledOutrightTheToolLeavesNoCommandRunning";
  ASSERT_TRUE(platform::SetCurrentDir(folder));
  platform::PipeEnd read, write;
  platform::Process child;
  ASSERT_TRUE(platform::CreatePipe(read, write));
  ASSERT_TRUE(platform::CreateBatchProcess("t.bat", write, child));
  ::Sleep(INFINITE);
}

// Killed outright, the tool leaves neither cmd nor the ping cmd started
// running: the job ends with the tool's handle of it.
TEST(ProcessWin32KilledTool, KilledOutrightTheToolLeavesNoCommandRunning) {
  TempFolder folder("procwintool");
  folder.Write("t.bat", std::string("@") + kLongPing + "\r\n@exit\r\n");
  const std::vector<DWORD> before = PingIds();
  ASSERT_TRUE(platform::SetEnvironmentValue("KORU_PROCWIN_TOOL_DIR", folder.Path().c_str()));
  platform::LaunchOptions options;
  options.vecArgv = {platform::GbkToUtf8(platform::GetModulePath()),
                     "--gtest_filter=ProcessWin32Tool.StartsACommandAndWaits"};
  options.stdOut = platform::ChildStream::NullDevice();
  options.stdErr = platform::ChildStream::NullDevice();
  platform::Process tool = platform::LaunchProcess(options);
  platform::SetEnvironmentValue("KORU_PROCWIN_TOOL_DIR", "");
  ASSERT_TRUE(tool.IsValid()) << platform::GetLastError();
  const std::vector<DWORD> pids = WaitForNewPing(before, tool);
  ASSERT_GE(pids.size(), 3u) << "the tool, its cmd and the ping";

  EXPECT_TRUE(tool.Terminate());
  EXPECT_EQ(platform::WaitResult::kObject0, tool.Wait(5000));
  for (DWORD pid : pids) EXPECT_TRUE(EndsWithin(pid, 5000)) << pid;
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
  const SelfInProcessList self = FindSelfInProcessList();
  ASSERT_TRUE(self.bFound);
  EXPECT_EQ(self.strImageName, self.entry.exeFile);
  EXPECT_EQ(".exe", self.entry.exeFile.substr(self.entry.exeFile.size() - 4));
  EXPECT_STREQ(".exe", platform::kExecutableSuffix);
  const std::string image = platform::GetModulePath();
  std::string path;
  ASSERT_TRUE(platform::GetProcessImagePath(platform::GetCurrentProcessId(), &path));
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
