// The one way this layer starts a child process, standing in for
// CreateProcess with its STARTUPINFO: the program and its arguments, the
// standard handles, the environment and whether the child gets a process
// group or a session of its own. Beside it a move-only Process (the process
// handle) and PipeEnd (an end of a pipe that closes itself), so no caller
// closes ends or handles by hand. What a PipeEnd or a Process holds is the
// backend's own (a descriptor and a process id here, HANDLEs on Windows) and
// never leaves it.
//
// Reproduces: a process handle that keeps the ended child's identity until it
// is closed (the child is not reaped by a wait), so a zero-time wait can be
// repeated and a late terminate never reaches an unrelated process; closing
// a handle never ends a running child.
// Does not reproduce: priority classes, show states, inheritance of handles
// other than the three standard ones and the passed ones (every handle of
// ours is kept from children otherwise).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct NativeHandleAccess;

// An end of a pipe (or another open file of the backend) owned by one
// object; closed when it is reset or goes.
class PipeEnd {
 public:
  PipeEnd() = default;
  ~PipeEnd() { Reset(); }
  PipeEnd(PipeEnd&& other) noexcept : m_nNative(other.m_nNative) { other.m_nNative = kNone; }
  PipeEnd& operator=(PipeEnd&& other) noexcept;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;

  bool IsValid() const { return m_nNative != kNone; }
  // Closes the end.
  void Reset();

 private:
  // The backend reaches the value through NativeHandleAccess, defined in its
  // own files only.
  friend struct NativeHandleAccess;
  static constexpr intptr_t kNone = -1;
  intptr_t m_nNative = kNone;
};

// CreatePipe: neither end is inherited by a child unless it is handed to
// one. False with GetLastError() set when the system refuses; both ends are
// then empty.
bool CreatePipe(PipeEnd& readEnd, PipeEnd& writeEnd);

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
  Process();
  // CloseHandle: see Close.
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool IsValid() const;
  // The child's process id, 0 for none.
  uint32_t Id() const;

  // WaitForSingleObject: WAIT_OBJECT_0 once the child has ended, WAIT_TIMEOUT
  // while it runs (after timeoutMs; 0 only tests), WAIT_FAILED for no child.
  // The ended child is not reaped here.
  uint32_t Wait(uint32_t timeoutMs) const;
  // TerminateProcess: kills the child and what it started (its process
  // group, or its job), also when the child has already ended. False with
  // GetLastError() set when there is no child or nothing could be ended.
  bool Terminate();
  // Waits for the child to end and reaps it; its status as the system gives
  // it (a wait status here, the exit code on Windows), -1 for none.
  int WaitForExit();
  // Reaps the child if it has ended; true and its status when it has.
  bool TryReap(int& status);
  // CloseHandle: reaps the child if it has ended (or was killed) and forgets
  // it. A child still running is left to run.
  void Close();

  // What the backend keeps of the child, defined in its own files only.
  struct Impl;

 private:
  friend struct NativeHandleAccess;
  std::unique_ptr<Impl> m_pImpl;
};

// Where a standard handle of the child points.
struct ChildStream {
  enum class Kind { kTool, kNullDevice, kPipe };
  Kind eKind = Kind::kTool;
  const PipeEnd* pEnd = nullptr;

  // The tool's own handle.
  static ChildStream Tool() { return ChildStream(); }
  // The null device (/dev/null, NUL).
  static ChildStream NullDevice() { return ChildStream{Kind::kNullDevice, nullptr}; }
  // An end of ours; it stays ours.
  static ChildStream To(const PipeEnd& end) { return ChildStream{Kind::kPipe, &end}; }
};

struct LaunchOptions {
  // Host charset; vecArgv[0] is the program (a path, or a name looked up on
  // PATH when bSearchPath).
  std::vector<std::string> vecArgv;
  bool bSearchPath = false;
  // "NAME=value" entries replacing the environment; null keeps the tool's.
  const std::vector<std::string>* pEnvironment = nullptr;
  ChildStream stdIn;
  ChildStream stdOut;
  ChildStream stdErr;
  // Further ends of ours the child gets after the standard ones, in order
  // (descriptors 3, 4, ... here: a script for the shell to read, say).
  std::vector<const PipeEnd*> vecPassEnds;
  bool bNewProcessGroup = false;  // the child leads a group of its own
  bool bNewSession = false;       // the child leads a session of its own
  // The child starts with no blocked signals and default handling of the
  // signals the tool may ignore or handle.
  bool bDefaultSignals = false;
  // The child and what it starts end with the tool, also when the tool is
  // killed. Here it gets SIGKILL when the thread that started it ends (so
  // start it from a thread that lives as long as the child should), and with
  // bNewProcessGroup its whole group is killed by the watcher of
  // process_guard.h once the tool has gone. On Windows the child runs in a
  // job object that ends with the tool's last handle of it.
  bool bEndWithTool = false;
};

// Starts the child; an invalid Process with GetLastError() set when it
// cannot be started.
Process LaunchProcess(const LaunchOptions& options);

}  // namespace platform
