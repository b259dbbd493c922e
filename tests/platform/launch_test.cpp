// The one launcher of the layer: standard handles, environment, failures,
// and the move-only process handle and descriptors.
#include "platform/launch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(LaunchTest, StandardHandlesAndEnvironmentAreTheOnesGiven) {
  platform::ScopedFd readEnd, writeEnd;
  ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
  const std::vector<std::string> env = {"KORU_PROBE=given"};
  platform::LaunchOptions options;
  options.vecArgv = {"/bin/sh", "-c", "echo \"$KORU_PROBE\"; cat; echo hidden >&2"};
  options.pEnvironment = &env;
  options.nStdinFd = platform::LaunchOptions::kNullDevice;
  options.nStdoutFd = writeEnd.Get();
  options.nStderrFd = platform::LaunchOptions::kNullDevice;
  platform::Process child = platform::LaunchProcess(options);
  ASSERT_TRUE(child.IsValid());
  writeEnd.Reset();
  EXPECT_EQ("given\n", ReadAll(readEnd.Get()));
  const int status = child.WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(child.IsValid());
}

TEST(LaunchTest, AProgramThatCannotStartLeavesNoProcessAndItsErrorCode) {
  struct Case {
    const char* program;
    bool searchPath;
  };
  const Case cases[] = {{"/nonexistent/koru_program", false}, {"koru_no_such_program", true}};
  for (const Case& c : cases) {
    platform::LaunchOptions options;
    options.vecArgv = {c.program};
    options.bSearchPath = c.searchPath;
    platform::Process child = platform::LaunchProcess(options);
    EXPECT_FALSE(child.IsValid()) << c.program;
    EXPECT_EQ(ENOENT, platform::GetLastError()) << c.program;
  }
  platform::Process none = platform::LaunchProcess(platform::LaunchOptions());
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(EINVAL, platform::GetLastError());
}

TEST(LaunchTest, HandlesMoveAndClosingNeverEndsARunningChild) {
  platform::LaunchOptions options;
  options.vecArgv = {"/bin/sleep", "30"};
  options.bNewProcessGroup = true;
  platform::Process first = platform::LaunchProcess(options);
  ASSERT_TRUE(first.IsValid());
  const int pid = first.Pid();
  platform::Process second = std::move(first);
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(pid, second.Pid());
  EXPECT_EQ(platform::WaitResult::kTimeout, second.Wait(0));

  const int released = second.Release();
  EXPECT_EQ(pid, released);
  EXPECT_EQ(0, ::kill(pid, 0)) << "a forgotten handle leaves the child running";
  platform::Process again(released);
  EXPECT_TRUE(again.Terminate());
  EXPECT_EQ(platform::WaitResult::kObject0, again.Wait(5000));
  again.Close();
  EXPECT_NE(0, ::kill(pid, 0));
}

TEST(LaunchTest, ScopedDescriptorsCloseThemselves) {
  int fd = -1;
  {
    platform::ScopedFd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    fd = readEnd.Get();
    platform::ScopedFd moved = std::move(readEnd);
    EXPECT_FALSE(readEnd.IsValid());
    EXPECT_EQ(fd, moved.Get());
    EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
  }
  EXPECT_EQ(-1, ::fcntl(fd, F_GETFD));
}

}  // namespace
