#include "platform/process_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/launch.h"
#include "platform/process.h"
#include "support/TempFolder.h"

namespace {

// Still running: neither gone nor a zombie left for its new parent.
bool ProcessRuns(pid_t pid) {
  const std::string stat = ReadTestFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
         stat[close + 2] != 'X';
}

pid_t WaitForPid(const TempFolder& folder, const std::string& name) {
  for (int i = 0; i < 500; ++i) {
    const std::string text = folder.Read(name);
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::atoi(text.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

bool EndsWithin(pid_t pid, int ms) {
  for (int i = 0; i < ms / 10 && ProcessRuns(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !ProcessRuns(pid);
}

// A stand-in for the tool in a process of its own: starts the watcher and a
// batch file whose shell starts a grandchild, then waits to be killed.
pid_t StartToolWithCommand(const TempFolder& folder) {
  folder.Write("t.bat",
               "@sleep 30 &\r\n@echo $! > grandchild.pid\r\n@echo $$ > child.pid\r\n@sleep 30\r\n@exit\r\n");
  const pid_t tool = ::fork();
  if (tool == 0) {
    if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
    if (!platform::StartProcessGuard()) ::_exit(125);
    platform::PipeEnd read, write;
    platform::Process child;
    if (!platform::CreatePipe(read, write) || !platform::CreateBatchProcess("t.bat", write, child))
      ::_exit(124);
    for (;;) ::pause();
  }
  return tool;
}

// Killed outright, the tool leaves neither the batch file's shell nor what
// that shell started running.
TEST(ProcessGuardTest, ACommandAndWhatItStartedEndWhenTheToolIsKilled) {
  TempFolder folder("guard");
  const pid_t tool = StartToolWithCommand(folder);
  const pid_t child = WaitForPid(folder, "child.pid");
  const pid_t grandchild = WaitForPid(folder, "grandchild.pid");
  ASSERT_GT(child, 0);
  ASSERT_GT(grandchild, 0);
  ASSERT_TRUE(ProcessRuns(grandchild));

  ::kill(tool, SIGKILL);
  ::waitpid(tool, nullptr, 0);
  EXPECT_TRUE(EndsWithin(child, 5000));
  EXPECT_TRUE(EndsWithin(grandchild, 5000));
  if (ProcessRuns(child)) ::kill(child, SIGKILL);
  if (ProcessRuns(grandchild)) ::kill(grandchild, SIGKILL);
}

}  // namespace
