/*
 * Runs a batch file as a /bin/sh script and collects what it prints through a pipe.
 * TranslateBatchScript turns the batch text, converted from GBK, into shell lines, and
 * CreateBatchProcess hands them to `sh -c` in a new process group, with stdin on /dev/null and
 * stdout and stderr on the pipe's write end. WaitForProcess only peeks at the child's exit, so the
 * child stays unreaped until CloseProcessHandle and TerminateProcess can still kill its group.
 * PipeCollector's worker drains the read end until Take or Stop wakes it through a second pipe and
 * joins it; Take then reads the rest without blocking.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/thread.h"

extern char** environ;

namespace platform {
namespace {

// Size of the buffer Drain reads into on each pass.
constexpr size_t kReadChunk = 65536;
// Taking the output reads what the pipe holds at that moment; a grandchild
// that keeps writing must not keep that read going for ever.
constexpr size_t kMaxFinalDrain = 1 << 20;

// Single quotes stop all shell expansion; each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += "'";
  return quoted;
}

// Only a's ASCII capitals are lowered, so b must already be lower case: "EXIT" matches "exit".
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

// Splits on runs of spaces and tabs only: "exit  /b 3" gives {"exit", "/b", "3"}.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A sign is not a digit, so "exit -1" becomes a bare exit.
bool IsAllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// cmd's `exit` (optionally "/b" and a code) as a shell `exit`; empty when the
// line is another command.
std::string TranslateExit(const std::string& command) {
  // "EXIT /B 2" gives "exit 2", "exit /b abc" gives "exit", and "exitnow" gives "" because the
  // first word must be exactly exit.
  std::vector<std::string> words = SplitWords(command);
  if (words.empty() || !EqualsNoCase(words[0], "exit")) return std::string();
  size_t next = 1;
  if (next < words.size() && EqualsNoCase(words[next], "/b")) ++next;
  if (next < words.size() && IsAllDigits(words[next])) return "exit " + words[next];
  return "exit";
}

std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  // Empty when getcwd fails, for example on a path longer than PATH_MAX; echoed lines then show
  // only ">" and the command.
  if (!::getcwd(buffer, sizeof buffer)) return std::string();
  return buffer;
}

// The tool's environment with LC_ALL=C in place of any LC_ALL it has.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    // Every LC_ALL entry is dropped, so the one appended below is the only one.
    if (std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

}  // namespace

bool CreatePipe(int& readEnd, int& writeEnd) {
  readEnd = -1;
  writeEnd = -1;
  int fds[2];
  // Both ends are close-on-exec; the child gets the write end only through the dup2 onto
  // descriptors 1 and 2, which clears that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd = fds[0];
  writeEnd = fds[1];
  return true;
}

void ClosePipeEnd(int& fd) {
  if (fd < 0) return;
  ::close(fd);
  // Reset to -1 so a second call does nothing.
  fd = -1;
}

std::string TranslateBatchScript(const std::string& batchHost, const std::string& cwdHost) {
  std::string script;
  size_t pos = 0;
  // "<=" also handles a last line with no newline; a text ending in '\n' yields a final empty
  // piece, which is skipped as blank.
  while (pos <= batchHost.size()) {
    size_t end = batchHost.find('\n', pos);
    if (end == std::string::npos) end = batchHost.size();
    std::string line = batchHost.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // Blank lines are neither echoed nor run.
    if (first == std::string::npos) continue;
    line.erase(0, first);
    bool echo = true;
    if (line[0] == '@') {
      echo = false;
      line.erase(0, 1);
      first = line.find_first_not_of(" \t");
      // A lone "@" is dropped like a blank line.
      if (first == std::string::npos) continue;
      line.erase(0, first);
    }
    // With folder /w, "dir" becomes printf '\n%s>%s\n' '/w' 'dir' and then dir.
    if (echo) script += "printf '\\n%s>%s\\n' " + ShellQuote(cwdHost) + " " + ShellQuote(line) + "\n";
    std::string exitLine = TranslateExit(line);
    if (!exitLine.empty()) {
      script += exitLine + "\n";
      // Lines after an exit are not translated at all.
      return script;
    }
    script += line + "\n";
  }
  return script;
}

bool CreateBatchProcess(const char* batchFileGbk, int outFd, ProcessInformation& info) {
  std::string batch;
  // Reading comes first, so an unreadable file fails before any other check and info is left
  // untouched.
  if (!ReadFileBytes(batchFileGbk, batch)) return false;
  if (outFd < 0) {
    errno = EBADF;
    return false;
  }
  std::string script = TranslateBatchScript(GbkToUtf8(batch), HostCurrentDirectory());
  std::string name = ToHostPath(batchFileGbk);

  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  char shell[] = "/bin/sh";
  char dashC[] = "-c";
  // The script is the -c operand and the host path of the batch file becomes its $0.
  char* argv[] = {shell, dashC, &script[0], &name[0], nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes the child's pid its group id, which TerminateProcess's kill(-pid) relies on.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t mask;
  sigemptyset(&mask);
  // An empty mask unblocks every signal in the child, whatever the spawning thread blocks.
  posix_spawnattr_setsigmask(&attr, &mask);
  // Signals the tool may ignore or handle must reach the commands as usual.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, shell, &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error instead of setting errno.
    errno = rc;
    return false;
  }
  info.hProcess = pid;
  info.dwProcessId = pid;
  info.bKilled = false;
  return true;
}

uint32_t WaitForProcess(const ProcessInformation& info, uint32_t timeoutMs) {
  if (info.hProcess < 0) {
    errno = EBADF;
    return WAIT_FAILED;
  }
  uint32_t start = GetTickCount();
  for (;;) {
    siginfo_t si;
    // si_pid stays 0 while the child runs, because WNOHANG leaves si untouched; that zero tells
    // "still running" apart.
    std::memset(&si, 0, sizeof si);
    if (::waitid(P_PID, static_cast<id_t>(info.hProcess), &si,
                 WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return WAIT_FAILED;
    }
    if (si.si_pid == info.hProcess) return WAIT_OBJECT_0;
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    // Unsigned subtraction stays right across a tick counter wrap.
    if (timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs) return WAIT_TIMEOUT;
    Sleep(1);
  }
}

bool TerminateProcess(ProcessInformation& info, unsigned exitCode) {
  if (info.hProcess < 0) {
    errno = EBADF;
    return false;
  }
  // The handle keeps the ended child unreaped, so its group id is still ours.
  if (::kill(-info.hProcess, SIGKILL) != 0 && ::kill(info.hProcess, SIGKILL) != 0) return false;
  info.bKilled = true;
  return true;
}

void CloseProcessHandle(ProcessInformation& info) {
  if (info.hProcess < 0) return;
  int status = 0;
  // A killed child ends soon, so it is reaped with a blocking wait; otherwise only an already
  // ended child is reaped.
  if (info.bKilled) {
    while (::waitpid(info.hProcess, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    ::waitpid(info.hProcess, &status, WNOHANG);
  }
  info.hProcess = -1;
  info.bKilled = false;
}

// ---- PipeCollector ------------------------------------------------------------

struct PipeCollector::State {
  size_t keepBytes;
  int readEnd = -1;
  // Finish writes one byte into wakeWrite so the worker's poll on wakeRead returns.
  int wakeRead = -1;
  int wakeWrite = -1;
  Thread worker;  // the layer's own threads, prepared for faults like any other
  std::mutex mutex;
  // The worker appends under the mutex; bytes beyond keepBytes are read and dropped, so the writer
  // never blocks.
  std::string raw;  // host charset, at most keepBytes

  void Keep(const char* data, size_t n) {
    std::lock_guard<std::mutex> lock(mutex);
    // keepBytes 32768 with 32000 kept and n 1000 appends only 768 bytes.
    if (raw.size() < keepBytes) raw.append(data, std::min(n, keepBytes - raw.size()));
  }

  void Drain() {
    std::vector<char> buffer(kReadChunk);
    for (;;) {
      pollfd fds[2] = {{readEnd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // A wake wins over pending data; Finish reads whatever remains.
      if (fds[1].revents) return;
      if (fds[0].revents & POLLNVAL) return;
      // POLLHUP alone still reaches read, which then returns 0.
      if (!fds[0].revents) continue;
      ssize_t n = ::read(readEnd, buffer.data(), buffer.size());
      if (n > 0) {
        Keep(buffer.data(), static_cast<size_t>(n));
      } else if (n == 0) {
        return;  // every write end is closed
      } else if (errno != EINTR && errno != EAGAIN) {
        return;
      }
    }
  }

  // Ends the worker and reads what the pipe still holds.
  void Finish(bool keepFinal) {
    if (worker.IsStarted()) {
      char byte = 1;
      while (::write(wakeWrite, &byte, 1) < 0 && errno == EINTR) {
      }
      worker.Join();
    }
    ClosePipeEnd(wakeRead);
    ClosePipeEnd(wakeWrite);
    if (keepFinal && readEnd >= 0) {
      char buffer[4096];
      size_t total = 0;
      // The read end is non-blocking, so an empty pipe fails with EAGAIN and ends the loop;
      // kMaxFinalDrain bounds a writer that never stops.
      while (total < kMaxFinalDrain) {
        ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<size_t>(n);
        Keep(buffer, static_cast<size_t>(n));
      }
    }
    // The read end is forgotten, not closed: the caller owns it.
    readEnd = -1;
  }
};

PipeCollector::PipeCollector(size_t keepBytes) : m_pState(new State) {
  m_pState->keepBytes = keepBytes;
}

PipeCollector::~PipeCollector() { Stop(); }

bool PipeCollector::Start(int readEnd) {
  Stop();
  State& s = *m_pState;
  s.raw.clear();
  if (readEnd < 0) {
    errno = EBADF;
    return false;
  }
  int flags = ::fcntl(readEnd, F_GETFL);
  // O_NONBLOCK stays on the caller's descriptor after the collector stops.
  if (flags < 0 || ::fcntl(readEnd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return false;
  s.wakeRead = wake[0];
  s.wakeWrite = wake[1];
  s.readEnd = readEnd;
  // The lambda holds a reference into State, which stays at one address inside m_pState.
  if (!s.worker.Start([&s] { s.Drain(); })) {
    ClosePipeEnd(s.wakeRead);
    ClosePipeEnd(s.wakeWrite);
    s.readEnd = -1;
    errno = s.worker.GetLastError();
    return false;
  }
  return true;
}

bool PipeCollector::Take(size_t maxBytes, std::string& outGbk) {
  State& s = *m_pState;
  outGbk.clear();
  if (s.readEnd < 0) {
    errno = EBADF;
    return false;
  }
  s.Finish(true);
  // maxBytes counts GBK bytes, after conversion.
  outGbk = Utf8ToGbk(s.raw);
  s.raw.clear();
  if (outGbk.size() > maxBytes) outGbk.resize(maxBytes);
  return true;
}

void PipeCollector::Stop() {
  if (!m_pState) return;
  m_pState->Finish(false);
  m_pState->raw.clear();
}

// True from a successful Start until Take or Stop.
bool PipeCollector::IsRunning() const { return m_pState->readEnd >= 0; }

}  // namespace platform
