/*
 * Starts child processes from LaunchOptions and wraps their pids in Process handles. LaunchProcess
 * turns each standard stream and passed pipe end into a descriptor. It then either builds
 * posix_spawn file actions and attributes or, when the child must die with this tool, forks and
 * does the same setup by hand in ExecChild, which reports an exec failure back through a
 * close-on-exec pipe. Process waits, kills and reaps by pid, and it keeps the child unreaped until
 * WaitForExit, TryReap or Close. Forget then resets the handle and returns any guarded group to
 * the watcher.
 */
#include "platform/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/posix/native_handle.h"
#include "platform/posix/process_group_watch.h"

extern char** environ;

namespace platform {
namespace {

// A standard handle as a descriptor: -1 for the tool's own, kNullDevice for
// /dev/null.
constexpr int kNullDevice = -2;

// Tool-inherited streams and empty pipe ends map to -1, which means the child keeps the tool's own
// handle.
int DescriptorOf(const ChildStream& stream) {
  switch (stream.eKind) {
    case ChildStream::Kind::kNullDevice: return kNullDevice;
    case ChildStream::Kind::kPipe: return stream.pEnd ? NativeHandleAccess::Fd(*stream.pEnd) : -1;
    case ChildStream::Kind::kTool: break;
  }
  // Reached for kTool and for any kind value outside the enum.
  return -1;
}

// Points a standard handle at a descriptor, at /dev/null, or leaves it.
void AddStandardHandle(posix_spawn_file_actions_t& actions, int fd, int target, int nullMode) {
  // Negative descriptors other than kNullDevice add no action, so the child inherits that handle.
  if (fd == kNullDevice)
    posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullMode, 0);
  else if (fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, fd, target);
}

// The launch with every handle as a descriptor, prepared before a fork.
struct Descriptors {
  // stdin, stdout and stderr in that order, each -1, kNullDevice or a real descriptor.
  int standard[3];
  // Passed ends land at descriptors 3, 4, and so on in vector order; a null end is -1.
  std::vector<int> passed;
};

Descriptors DescriptorsOf(const LaunchOptions& options) {
  // Computed in the parent so the forked child has nothing to allocate.
  Descriptors fds = {{DescriptorOf(options.stdIn), DescriptorOf(options.stdOut), DescriptorOf(options.stdErr)}, {}};
  for (const PipeEnd* end : options.vecPassEnds) fds.passed.push_back(end ? NativeHandleAccess::Fd(*end) : -1);
  return fds;
}

short SpawnFlags(const LaunchOptions& options) {
  short flags = 0;
  // With group 0 set later, the child leads a new group named by its own pid.
  if (options.bNewProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
  if (options.bNewSession) flags |= POSIX_SPAWN_SETSID;
  if (options.bDefaultSignals) flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  return flags;
}

void SetDefaultSignals(posix_spawnattr_t& attr) {
  sigset_t mask;
  // The child starts with nothing blocked, and the listed signals go back to their default action
  // even if the tool ignores or catches them.
  sigemptyset(&mask);
  posix_spawnattr_setsigmask(&attr, &mask);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
}

// Only calls that are safe between fork and exec in a process with threads
// run in the child (no allocation, no locks).
[[noreturn]] void ExecChild(const LaunchOptions& options, const Descriptors& fds, pid_t parent,
                            char** argv, char** env, int errorFd) {
  // The parent-death signal first, then the check that the parent has not
  // already gone in between (the signal would never come).
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || ::getppid() != parent) ::_exit(127);
  // setsid already makes a new group, so setpgid only serves a new group inside the current
  // session.
  if (options.bNewSession)
    ::setsid();
  else if (options.bNewProcessGroup)
    ::setpgid(0, 0);
  // fork copies the tool's ignored signals and its mask, and exec would keep both, so they are
  // reset by hand here.
  if (options.bDefaultSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
      ::sigaction(sig, &action, nullptr);
    sigset_t mask;
    sigemptyset(&mask);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  // A failed dup2 stops the remaining redirections, but the exec is still attempted.
  for (int target = 0; target < 3; ++target) {
    int fd = fds.standard[target];
    // /dev/null is opened read-only for stdin and write-only for stdout and stderr.
    if (fd == kNullDevice) fd = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
    if (fd >= 0 && fd != target && ::dup2(fd, target) < 0) break;
  }
  for (size_t i = 0; i < fds.passed.size(); ++i) {
    const int target = 3 + static_cast<int>(i);
    // dup2 onto the same descriptor would leave close-on-exec set, so a descriptor already in its
    // slot has the flag cleared instead.
    if (fds.passed[i] == target)
      ::fcntl(target, F_SETFD, 0);
    else
      ::dup2(fds.passed[i], target);
  }
  if (options.bSearchPath)
    ::execvpe(argv[0], argv, env);
  else
    ::execve(argv[0], argv, env);
  // Reached only when exec failed; errno goes to the parent through the report pipe.
  const int error = errno;
  while (::write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// fork and exec, for a child that needs a parent-death signal (posix_spawn
// cannot set one). The parent learns an exec failure through a pipe that the
// successful exec closes.
pid_t ForkEndingWithTool(const LaunchOptions& options, const Descriptors& fds, char** argv,
                         char** env) {
  int report[2];
  // O_CLOEXEC makes a successful exec close the child's write end, so the parent's read then sees
  // end of file.
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The child never returns from ExecChild.
  if (pid == 0) ExecChild(options, fds, parent, argv, env, report[1]);
  // Saved before the close so that a fork failure reports fork's own errno.
  const int forkError = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    errno = forkError;
    return -1;
  }
  // The group exists before anyone signals it, even before the child ran.
  if (options.bNewProcessGroup && !options.bNewSession) ::setpgid(pid, pid);
  int childError = 0;
  ssize_t n;
  // Blocks until the exec succeeds (end of file, n == 0) or fails (the child's errno arrives).
  while ((n = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // A whole errno means the exec failed; the child is reaped here so no zombie stays, and -1
  // returns with that errno.
  if (n == static_cast<ssize_t>(sizeof childError)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = childError;
    return -1;
  }
  return pid;
}

// Clears the handle (and takes the group back from the watcher).
void Forget(Process::Impl& impl) {
  // Once the leader is reaped its number may name another group.
  if (impl.bGuarded) ReleaseProcessGroup(impl.nPid);
  impl.nPid = -1;
  impl.bKilled = false;
  impl.bGuarded = false;
}

// The pointers aim into texts, which must outlive them and not be resized; the trailing null ends
// the argv or envp list.
std::vector<char*> PointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// ---- PipeEnd -------------------------------------------------------------------

void PipeEnd::Reset() {
  if (m_nNative != kNone) ::close(static_cast<int>(m_nNative));
  m_nNative = kNone;
}

bool CreatePipe(PipeEnd& readEnd, PipeEnd& writeEnd) {
  // Both ends are emptied first, so after a failure neither one holds an old descriptor.
  readEnd.Reset();
  writeEnd.Reset();
  int fds[2];
  // O_CLOEXEC keeps the pipe out of children unless a launch places it by dup2.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  NativeHandleAccess::Adopt(readEnd, fds[0]);
  NativeHandleAccess::Adopt(writeEnd, fds[1]);
  return true;
}

// ---- Process -------------------------------------------------------------------

Process::Process() : m_pImpl(new Impl) {}

Process::~Process() { Close(); }

// The moved-from Process has no Impl, so its IsValid is false and its destructor does nothing.
Process::Process(Process&& other) noexcept : m_pImpl(std::move(other.m_pImpl)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Closing first reaps or forgets the child this handle held before it takes over the other
    // one.
    Close();
    m_pImpl = std::move(other.m_pImpl);
  }
  return *this;
}

bool Process::IsValid() const { return m_pImpl && m_pImpl->nPid >= 0; }

uint32_t Process::Id() const { return IsValid() ? static_cast<uint32_t>(m_pImpl->nPid) : 0; }

uint32_t Process::Wait(uint32_t timeoutMs) const {
  if (!IsValid()) {
    errno = EBADF;
    return WaitResult::kFailed;
  }
  const int nPid = m_pImpl->nPid;
  const uint32_t start = GetTickCount();
  for (;;) {
    siginfo_t si;
    std::memset(&si, 0, sizeof si);
    // WNOWAIT reports the exit without reaping, so the pid stays reserved for later Terminate and
    // reap calls.
    if (::waitid(P_PID, static_cast<id_t>(nPid), &si, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return WaitResult::kFailed;
    }
    if (si.si_pid == nPid) return WaitResult::kObject0;
    if (timeoutMs == 0) return WaitResult::kTimeout;
    // kInfinite never times out. The unsigned difference survives a wrap of the counter, e.g.
    // start 4294967290 and now 10 give 16.
    if (timeoutMs != WaitResult::kInfinite && GetTickCount() - start >= timeoutMs) return WaitResult::kTimeout;
    Sleep(1);
  }
}

bool Process::Terminate() {
  if (!IsValid()) {
    errno = EBADF;
    return false;
  }
  const int nPid = m_pImpl->nPid;
  // The handle keeps the ended child unreaped, so its group id is still ours.
  if (::kill(-nPid, SIGKILL) != 0 && ::kill(nPid, SIGKILL) != 0) return false;
  // Makes Close block for this child rather than only trying a reap.
  m_pImpl->bKilled = true;
  return true;
}

int Process::WaitForExit() {
  if (!IsValid()) return -1;
  int status = 0;
  // Blocks until the child exits; the result is the raw waitpid status, not an exit code.
  while (::waitpid(m_pImpl->nPid, &status, 0) < 0 && errno == EINTR) {
  }
  Forget(*m_pImpl);
  return status;
}

bool Process::TryReap(int& status) {
  if (!IsValid()) return false;
  pid_t done;
  while ((done = ::waitpid(m_pImpl->nPid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  // 0 means the child still runs and -1 is an error; either one leaves the handle unchanged.
  if (done != m_pImpl->nPid) return false;
  Forget(*m_pImpl);
  return true;
}

void Process::Close() {
  if (!IsValid()) return;
  int status = 0;
  // A killed child is about to end, so Close blocks for it; a child that was not killed is reaped
  // only if it has already ended, otherwise it is forgotten unreaped.
  if (m_pImpl->bKilled)
    WaitForExit();
  else
    TryReap(status);
  Forget(*m_pImpl);
}

// ---- LaunchProcess ---------------------------------------------------------------

Process LaunchProcess(const LaunchOptions& options) {
  // An empty argv has no program to run.
  if (options.vecArgv.empty()) {
    errno = EINVAL;
    return Process();
  }
  const Descriptors fds = DescriptorsOf(options);
  // Copied because PointersOf needs writable strings.
  std::vector<std::string> args = options.vecArgv;
  std::vector<char*> argv = PointersOf(args);
  std::vector<std::string> env;
  std::vector<char*> envp;
  // Without an environment of its own, the child gets the tool's environ.
  if (options.pEnvironment) {
    env = *options.pEnvironment;
    envp = PointersOf(env);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  AddStandardHandle(actions, fds.standard[0], STDIN_FILENO, O_RDONLY);
  AddStandardHandle(actions, fds.standard[1], STDOUT_FILENO, O_WRONLY);
  AddStandardHandle(actions, fds.standard[2], STDERR_FILENO, O_WRONLY);
  for (size_t i = 0; i < fds.passed.size(); ++i)
    posix_spawn_file_actions_adddup2(&actions, fds.passed[i], 3 + static_cast<int>(i));
  posix_spawnattr_setflags(&attr, SpawnFlags(options));
  // Group 0 means the group named by the child's own pid.
  if (options.bNewProcessGroup) posix_spawnattr_setpgroup(&attr, 0);
  if (options.bDefaultSignals) SetDefaultSignals(attr);

  char** childEnv = options.pEnvironment ? envp.data() : environ;
  // The spawn objects go unused on this path; ExecChild performs the same setup itself.
  if (options.bEndWithTool) {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    Process child;
    Process::Impl& impl = NativeHandleAccess::Of(child);
    impl.nPid = ForkEndingWithTool(options, fds, argv.data(), childEnv);
    // Only a plain new group is handed to the watcher; a failed fork leaves nPid at -1, and
    // nothing is guarded.
    if (child.IsValid() && options.bNewProcessGroup && !options.bNewSession) {
      GuardProcessGroup(impl.nPid);
      impl.bGuarded = true;
    }
    return child;
  }

  pid_t pid = 0;
  const int rc = options.bSearchPath
                     ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), childEnv)
                     : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), childEnv);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns its error rather than setting errno.
  if (rc != 0) {
    errno = rc;
    return Process();
  }
  Process child;
  NativeHandleAccess::Of(child).nPid = pid;
  return child;
}

}  // namespace platform
