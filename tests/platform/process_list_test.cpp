#include "platform/process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "support/SelfInProcessList.h"
#include "support/TempFolder.h"

namespace {

int CountNamed(const std::string& gbkName) {
  int n = 0;
  for (const platform::ProcessEntry& e : platform::SnapshotProcesses())
    if (e.exeFile == gbkName) ++n;
  return n;
}

TEST(ProcessListTest, ListsThisProcessWithItsImage) {
  const SelfInProcessList self = FindSelfInProcessList();
  ASSERT_TRUE(self.bFound);
  EXPECT_EQ(self.strImageName, self.entry.exeFile);
  std::string path;
  ASSERT_TRUE(platform::GetProcessImagePath(platform::GetCurrentProcessId(), &path));
  EXPECT_EQ(platform::GetModulePath(), path);
  EXPECT_FALSE(platform::GetProcessImagePath(0x7FFFFFF0u, &path));
}

TEST(ProcessListTest, FindsCopiesByTheirFileNameEvenWhenDeleted) {
  // Two running copies of a program under a Chinese file name; deleting the
  // file while they run must not change the name they are listed under.
  TempFolder folder("plist");
  const std::string name = u8"睡眠sleep";
  const std::string copy = folder.PathOf(name);
  ASSERT_EQ(0, std::system(("cp /bin/sleep '" + copy + "'").c_str()));
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      execl(copy.c_str(), copy.c_str(), "30", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  const std::string gbkName = platform::Utf8ToGbk(name);
  for (int i = 0; i < 200 && CountNamed(gbkName) < 2; ++i) platform::Sleep(10);
  EXPECT_EQ(2, CountNamed(gbkName));
  unlink(copy.c_str());
  EXPECT_EQ(2, CountNamed(gbkName));
  std::string path;
  ASSERT_TRUE(platform::GetProcessImagePath(static_cast<uint32_t>(children[0]), &path));
  EXPECT_EQ(platform::Utf8ToGbk(copy), path);
  for (pid_t child : children) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  EXPECT_EQ(0, CountNamed(gbkName));
}

// A copy that has ended but that its parent has not reaped yet is no
// running copy.
TEST(ProcessListTest, LeavesOutEndedProcessesNotYetReaped) {
  TempFolder folder("plist");
  const std::string copy = folder.PathOf("koru_zombie");
  ASSERT_EQ(0, std::system(("cp /bin/sleep '" + copy + "'").c_str()));
  const pid_t child = fork();
  if (child == 0) {
    execl(copy.c_str(), copy.c_str(), "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 200 && CountNamed("koru_zombie") < 1; ++i) platform::Sleep(10);
  EXPECT_EQ(1, CountNamed("koru_zombie"));
  kill(child, SIGKILL);
  siginfo_t info{};
  // Waits for the end without reaping: the child stays a zombie.
  ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT));
  EXPECT_EQ(0, CountNamed("koru_zombie"));
  bool listed = false;
  for (const platform::ProcessEntry& e : platform::SnapshotProcesses())
    listed = listed || e.pid == static_cast<uint32_t>(child);
  EXPECT_FALSE(listed);
  waitpid(child, nullptr, 0);
}

}  // namespace
