#include "platform/process_reaper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

namespace {

bool Exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Starts a child that starts `sleep 30` in a session of its own and ends at
// once, leaving that grandchild an orphan. Returns the grandchild's pid.
pid_t StartOrphanInOwnSession(bool detached) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::setsid();
      if (detached) ::putenv(const_cast<char*>(platform::kDetachedEnvironment));
      ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const ssize_t ignored = ::write(fds[1], &grandchild, sizeof grandchild);
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  pid_t grandchild = -1;
  if (::read(fds[0], &grandchild, sizeof grandchild) != sizeof grandchild) grandchild = -1;
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return grandchild;
}

pid_t ParentOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  int self = 0, parent = -1;
  char state = 0;
  char name[256];
  const int read = std::fscanf(f, "%d (%255[^)]) %c %d", &self, name, &state, &parent);
  std::fclose(f);
  return read == 4 ? parent : -1;
}

// Each case runs in a forked process of its own, so that becoming the reaper
// and ending descendants touch nothing of the test program.
template <typename Body>
void InOwnProcess(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(ProcessReaperTest, EndsAnOrphanThatStartedItsOwnSession) {
  InOwnProcess([] {
    if (!platform::BecomeSubreaper()) return false;
    const pid_t orphan = StartOrphanInOwnSession(false);
    if (orphan <= 0 || ParentOf(orphan) != ::getpid()) return false;
    if (platform::EndDescendants() != 1) return false;
    return !Exists(orphan);
  });
}

TEST(ProcessReaperTest, LeavesDetachedProcessesAlone) {
  InOwnProcess([] {
    if (!platform::BecomeSubreaper()) return false;
    const pid_t detached = StartOrphanInOwnSession(true);
    for (int i = 0; i < 200 && Exists(detached); ++i) {
      // The mark is in place once the grandchild has run exec.
      char path[64];
      std::snprintf(path, sizeof path, "/proc/%d/cmdline", static_cast<int>(detached));
      FILE* f = std::fopen(path, "r");
      char first[8] = {};
      if (f) {
        const size_t n = std::fread(first, 1, 5, f);
        std::fclose(f);
        if (n == 5 && std::string(first) == "sleep") break;
      }
      platform::Sleep(5);
    }
    platform::EndDescendants(200);
    const bool survived = Exists(detached);
    ::kill(detached, SIGKILL);
    ::waitpid(detached, nullptr, 0);
    return survived;
  });
}

// A child of the process layer keeps its handle: it is ended, and stays
// there for its handle to see until the handle reaps it.
TEST(ProcessReaperTest, EndsButDoesNotReapChildrenOfTheProcessLayer) {
  InOwnProcess([] {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(child, child);
    if (platform::EndDescendants() != 1) return false;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    if (info.si_pid != child) return false;
    return ::waitpid(child, nullptr, 0) == child;
  });
}

}  // namespace
