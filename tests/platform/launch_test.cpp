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
#include "platform/posix/native_handle.h"

namespace {

using platform::NativeHandleAccess;

// Reads until read returns 0 or -1, so it returns only once every write end is closed or the read
// fails.
std::string ReadAll(const platform::PipeEnd& end) {
  const int fd = NativeHandleAccess::Fd(end);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(LaunchTest, StandardHandlesAndEnvironmentAreTheOnesGiven) {
  platform::PipeEnd readEnd, writeEnd;
  ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
  const std::vector<std::string> env = {"KORU_PROBE=given"};
  platform::LaunchOptions options;
  // stdin is the null device, so cat copies nothing, and the stderr line is discarded: only the
  // echoed value reaches the pipe.
  options.vecArgv = {"/bin/sh", "-c", "echo \"$KORU_PROBE\"; cat; echo hidden >&2"};
  options.pEnvironment = &env;
  options.stdIn = platform::ChildStream::NullDevice();
  options.stdOut = platform::ChildStream::To(writeEnd);
  options.stdErr = platform::ChildStream::NullDevice();
  platform::Process child = platform::LaunchProcess(options);
  ASSERT_TRUE(child.IsValid());
  // The parent drops its write end; while it held it, ReadAll would never see end of file.
  writeEnd.Reset();
  EXPECT_EQ("given\n", ReadAll(readEnd));
  // WaitForExit returns the raw wait status and leaves the handle invalid.
  const int status = child.WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(child.IsValid());
}

TEST(LaunchTest, AProgramThatCannotStartLeavesNoProcessAndItsErrorCode) {
  struct Case {
    const char* program;
    bool searchPath;
  };
  // An absolute path that doesn't exist and a name looked up in PATH; both fail with ENOENT.
  const Case cases[] = {{"/nonexistent/koru_program", false}, {"koru_no_such_program", true}};
  for (const Case& c : cases) {
    platform::LaunchOptions options;
    options.vecArgv = {c.program};
    options.bSearchPath = c.searchPath;
    platform::Process child = platform::LaunchProcess(options);
    EXPECT_FALSE(child.IsValid()) << c.program;
    EXPECT_EQ(ENOENT, platform::GetLastError()) << c.program;
  }
  // Default options carry no argv, which is refused with EINVAL.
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
  const pid_t pid = static_cast<pid_t>(first.Id());
  // The move leaves the source empty with Id 0 and the target holding the same child.
  platform::Process second = std::move(first);
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(0u, first.Id());
  EXPECT_EQ(static_cast<uint32_t>(pid), second.Id());
  // A zero wait on the sleeping child reports a timeout without blocking.
  EXPECT_EQ(platform::WaitResult::kTimeout, second.Wait(0));

  second.Close();
  EXPECT_FALSE(second.IsValid());
  // Signal 0 only tests that the process exists; the test then kills and reaps the child itself.
  EXPECT_EQ(0, ::kill(pid, 0)) << "a closed handle leaves the child running";
  EXPECT_EQ(0, ::kill(pid, SIGKILL));
  EXPECT_EQ(pid, ::waitpid(pid, nullptr, 0));
}

TEST(LaunchTest, PipeEndsCloseThemselves) {
  int fd = -1;
  {
    platform::PipeEnd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    fd = NativeHandleAccess::Fd(readEnd);
    platform::PipeEnd moved = std::move(readEnd);
    EXPECT_FALSE(readEnd.IsValid());
    EXPECT_EQ(fd, NativeHandleAccess::Fd(moved));
    EXPECT_NE(-1, ::fcntl(fd, F_GETFD));
  }
  // Leaving the scope closed the moved-to end, so F_GETFD on its descriptor now fails.
  EXPECT_EQ(-1, ::fcntl(fd, F_GETFD));
}

}  // namespace
