// Child processes and anonymous pipes standing in for CreatePipe,
// CreateProcess of a batch file (cmd.exe), WaitForSingleObject on a process
// handle, TerminateProcess and CloseHandle.
//
// Reproduces:
//  - A pipe whose two ends the program holds; our ends are close-on-exec, so
//    only the child started on a pipe ever holds its write end.
//  - Running a batch file as cmd.exe does, through /bin/sh after a line-by-line
//    translation: a line with the "@" prefix runs without echo, a line without
//    it is echoed first the way cmd echoes it (an empty line, then the current
//    folder, ">" and the line), an `exit` line ends the script (an optional
//    "/b" is dropped, a numeric code kept), CR LF line ends are accepted. The
//    batch file is GBK; the script handed to the shell is converted to the
//    host charset.
//  - The child's standard output and standard error both go into the pipe's
//    write end; it starts in the tool's current folder with the tool's
//    environment plus LC_ALL=C, so the host's programs print untranslated
//    statistics the readers understand.
//  - A process handle keeps the ended child's identity until it is closed
//    (the child is not reaped by a wait), so a zero-time wait can be repeated
//    and a late terminate never reaches an unrelated process.
//  - TerminateProcess ends the whole tree: each child leads its own process
//    group, and the whole group is killed, so no grandchild keeps running or
//    keeps the pipe open.
//
// Does not reproduce: priority classes, window show states, exit codes passed
// to TerminateProcess (the group is killed with SIGKILL), cmd's own built-in
// commands (the batch lines are shell command lines on this platform). The
// child's standard input is /dev/null: the Windows tool is a GUI program
// without a console, and a child of its own process group reading the
// terminal would be stopped for ever.
//
// Reading: a Windows program reads the pipe once after the child has ended,
// and a child that prints more than the pipe holds blocks until it is
// stopped. Here a PipeCollector drains the pipe on a worker thread while the
// child runs and keeps the first bytes up to its bound, so such a child never
// blocks, and taking the output after the child has ended never waits, even
// when the child printed nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum : uint32_t {
  WAIT_OBJECT_0 = 0,
  WAIT_TIMEOUT = 258,
  WAIT_FAILED = 0xFFFFFFFFu,
  INFINITE = 0xFFFFFFFFu,
};

// CreatePipe: both ends close-on-exec. False with GetLastError() set when the
// system refuses; both ends are then -1.
bool CreatePipe(int& readEnd, int& writeEnd);

// CloseHandle of a pipe end; marks it -1. Nothing happens for -1.
void ClosePipeEnd(int& fd);

// The process handle and id of a started child (PROCESS_INFORMATION).
struct ProcessInformation {
  int hProcess = -1;    // the child's process id while held, -1 = none
  int dwProcessId = 0;  // the same id, kept after the handle is closed
  bool bKilled = false; // TerminateProcess has signalled its group
};

// CreateProcess of a batch file: translates the batch file (GBK path relative
// to the current folder) and runs it through /bin/sh with outFd as standard
// output and standard error. False with GetLastError() set when the file
// cannot be read or the child cannot be started; info is then untouched.
bool CreateBatchProcess(const char* batchFileGbk, int outFd, ProcessInformation& info);

// WaitForSingleObject on a process handle: WAIT_OBJECT_0 once the child has
// ended, WAIT_TIMEOUT while it runs (after timeoutMs; 0 only tests),
// WAIT_FAILED for no handle. The ended child is not reaped here.
uint32_t WaitForProcess(const ProcessInformation& info, uint32_t timeoutMs);

// TerminateProcess: kills the child's whole process group (also when the child
// itself has already ended, which ends what it left running). False with
// GetLastError() set when there is no handle or nothing could be signalled.
bool TerminateProcess(ProcessInformation& info, unsigned exitCode);

// CloseHandle of a process handle: reaps the child if it has ended (or was
// killed) and marks the handle -1. A child still running is left to run, as
// closing a handle on Windows does not end the process.
void CloseProcessHandle(ProcessInformation& info);

// The shell script a batch text (host charset, CR LF or LF) becomes; cwdHost
// is the folder named in the echoed lines. Exposed for tests.
std::string TranslateBatchScript(const std::string& batchHost, const std::string& cwdHost);

// Drains a pipe's read end while a child writes into it, keeping the first
// bytes up to a bound and discarding the rest.
class PipeCollector {
 public:
  // keepBytes: how many bytes of the child's (host charset) output are kept.
  explicit PipeCollector(size_t keepBytes = 32768);
  ~PipeCollector();
  PipeCollector(const PipeCollector&) = delete;
  PipeCollector& operator=(const PipeCollector&) = delete;

  // Starts draining readEnd (the caller keeps owning the descriptor, which
  // stays open until Stop has returned). Whatever was kept before is dropped.
  // False with GetLastError() set when the worker cannot be started.
  bool Start(int readEnd);

  // Stops draining: reads what the pipe holds at this moment (never waits for
  // more) and returns everything kept so far, converted from the host charset
  // into GBK and cut to maxBytes. False with GetLastError() set (EBADF) when
  // nothing was being drained.
  bool Take(size_t maxBytes, std::string& outGbk);

  // Stops draining and drops what was kept.
  void Stop();

  bool IsRunning() const;

 private:
  struct State;
  std::unique_ptr<State> m_pState;
};

}  // namespace platform
