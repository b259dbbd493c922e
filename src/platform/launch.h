// The one way this layer starts a child process, standing in for
// CreateProcess with its STARTUPINFO: the program and its arguments, the
// standard handles, the environment and whether the child gets a process
// group or a session of its own. Beside it a move-only Process (the process
// handle) and ScopedFd (a descriptor that closes itself), so no caller
// closes ends or handles by hand.
//
// Reproduces: a process handle that keeps the ended child's identity until it
// is closed (the child is not reaped by a wait), so a zero-time wait can be
// repeated and a late terminate never reaches an unrelated process; closing
// a handle never ends a running child.
// Does not reproduce: priority classes, show states, inheritance of handles
// other than the three standard ones (every descriptor of ours is
// close-on-exec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A file descriptor owned by one object; closed when it is reset or goes.
class ScopedFd {
 public:
  ScopedFd() = default;
  explicit ScopedFd(int fd) : m_fd(fd) {}
  ~ScopedFd() { Reset(); }
  ScopedFd(ScopedFd&& other) noexcept : m_fd(other.Release()) {}
  ScopedFd& operator=(ScopedFd&& other) noexcept;
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;

  int Get() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

// CreatePipe: both ends close-on-exec. False with GetLastError() set when the
// system refuses; both ends are then empty.
bool CreatePipe(ScopedFd& readEnd, ScopedFd& writeEnd);

namespace WaitResult {
enum : uint32_t {
  kObject0 = 0,
  kTimeout = 258,
  kFailed = 0xFFFFFFFFu,
  kInfinite = 0xFFFFFFFFu,
};
}  // namespace WaitResult

struct LaunchOptions;

// A started child (PROCESS_INFORMATION with its process handle).
class Process {
 public:
  Process() = default;
  explicit Process(int pid) : m_nPid(pid) {}
  // CloseHandle: see Close.
  ~Process() { Close(); }
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool IsValid() const { return m_nPid >= 0; }
  int Pid() const { return m_nPid; }

  // WaitForSingleObject: WAIT_OBJECT_0 once the child has ended, WAIT_TIMEOUT
  // while it runs (after timeoutMs; 0 only tests), WAIT_FAILED for no child.
  // The ended child is not reaped here.
  uint32_t Wait(uint32_t timeoutMs) const;
  // TerminateProcess: kills the child's process group (its own, when it leads
  // one) or else the child, also when it has already ended. False with
  // GetLastError() set when there is no child or nothing could be signalled.
  bool Terminate();
  // Waits for the child to end and reaps it; its wait status, -1 for none.
  int WaitForExit();
  // Reaps the child if it has ended; true and its wait status when it has.
  bool TryReap(int& status);
  // CloseHandle: reaps the child if it has ended (or was killed) and forgets
  // it. A child still running is left to run.
  void Close();
  // Forgets the child without reaping it; its process id.
  int Release();

 private:
  friend Process LaunchProcess(const LaunchOptions& options);
  // Clears the handle (and takes the group back from the watcher).
  void Forget();
  int m_nPid = -1;
  bool m_bKilled = false;
  bool m_bGuarded = false;  // its group is named to the watcher
};

struct LaunchOptions {
  // Host charset; vecArgv[0] is the program (a path, or a name looked up on
  // PATH when bSearchPath).
  std::vector<std::string> vecArgv;
  bool bSearchPath = false;
  // "NAME=value" entries replacing the environment; null keeps the tool's.
  const std::vector<std::string>* pEnvironment = nullptr;
  // Standard handles: a descriptor of ours, -1 for the tool's own, or
  // kNullDevice for /dev/null.
  static constexpr int kNullDevice = -2;
  int nStdinFd = -1;
  int nStdoutFd = -1;
  int nStderrFd = -1;
  // Further descriptors of ours the child gets as descriptors 3, 4, ... in
  // order (a script for the shell to read, say).
  std::vector<int> vecPassFds;
  bool bNewProcessGroup = false;  // the child leads a group of its own
  bool bNewSession = false;       // the child leads a session of its own
  // The child starts with no blocked signals and default handling of the
  // signals the tool may ignore or handle.
  bool bDefaultSignals = false;
  // The child ends with the tool, also when the tool is killed: it gets
  // SIGKILL when the thread that started it ends (so start it from a thread
  // that lives as long as the child should), and with bNewProcessGroup its
  // whole group is killed by the watcher of process_guard.h once the tool has
  // gone.
  bool bEndWithTool = false;
};

// Starts the child; an invalid Process with GetLastError() set when it
// cannot be started.
Process LaunchProcess(const LaunchOptions& options);

}  // namespace platform
