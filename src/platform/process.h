// Batch files run as cmd.exe runs them, and the pipe their output goes into,
// standing in for CreateProcess of a batch file. The process handle, the pipe
// and the launch itself are the launcher's (platform/launch.h).
//
// Reproduces:
//  - A pipe whose two ends the program holds; our ends are close-on-exec, so
//    only the child started on a pipe ever holds its write end.
//  - Running a batch file as cmd.exe does, through /bin/sh after a line-by-line
//    translation that the shell reads as its script file (never as one
//    argument, which the system bounds): a line with the "@" prefix runs without echo, a line without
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
//  - The children end with the tool, also when it is killed outright, as a
//    job object's processes do (process_guard.h); a child must therefore be
//    started from a thread that lives as long as it runs (the main thread).
//
// Does not reproduce: priority classes, window show states, exit codes passed
// to TerminateProcess (the group is killed with SIGKILL), cmd's own built-in
// commands (the batch lines are shell command lines on this platform). The
// child's standard input is /dev/null: the Windows tool is a GUI program
// without a console, and a child of its own process group reading the
// terminal would be stopped for ever.
//
// On Windows the batch file is cmd's own: `cmd.exe /c` runs it, hidden
// (CREATE_NO_WINDOW), reading its GBK text in code page 936; the child is
// put in a job object that ends with the tool's handle of it, so
// TerminateProcess of the job ends every descendant, and so does the tool's
// end, however it comes.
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

#include "platform/launch.h"

namespace platform {

// CreateProcess of a batch file: runs the batch file (GBK path relative to
// the current folder) as cmd.exe runs it, with outEnd (the write end of a
// pipe) as standard output and standard error, so that Process::Terminate
// ends the whole tree. False with GetLastError() set when the file cannot be
// read or the child cannot be started; process is then untouched. Here the
// child gets SIGKILL when the calling thread ends.
bool CreateBatchProcess(const char* batchFileGbk, const PipeEnd& outEnd, Process& process);

// A child's output as the program sees it: the bytes converted from the
// host charset into GBK (here; on Windows they are the console code page's
// already) and cut to maxBytes.
std::string PipeOutputToGbk(const std::string& hostBytes, size_t maxBytes);

// Drains a pipe's read end while a child writes into it, keeping the first
// bytes up to a bound and discarding the rest.
class PipeCollector {
 public:
  // keepBytes: how many bytes of the child's (host charset) output are kept.
  explicit PipeCollector(size_t keepBytes = 32768);
  ~PipeCollector();
  PipeCollector(const PipeCollector&) = delete;
  PipeCollector& operator=(const PipeCollector&) = delete;

  // Starts draining readEnd (the caller keeps owning the end, which must
  // stay open until Stop has returned). Whatever was kept before is dropped.
  // False with GetLastError() set when the worker cannot be started.
  bool Start(const PipeEnd& readEnd);

  // Stops draining: reads what the pipe holds at this moment (never waits for
  // more) and returns everything kept so far as PipeOutputToGbk gives it.
  // False with GetLastError() set (EBADF, ERROR_INVALID_HANDLE) when nothing
  // was being drained.
  bool Take(size_t maxBytes, std::string& outGbk);

  // Stops draining and drops what was kept.
  void Stop();

  bool IsRunning() const;

 private:
  struct State;
  std::unique_ptr<State> m_pState;
};

}  // namespace platform
