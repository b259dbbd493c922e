#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/common/pipe_drain.h"
#include "platform/file_system.h"
#include "platform/posix/batch_script.h"
#include "platform/posix/native_handle.h"
#include "platform/thread.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kReadChunk = 65536;
// Taking the output reads what the pipe holds at that moment; a grandchild
// that keeps writing must not keep that read going for ever.
constexpr size_t kMaxFinalDrain = 1 << 20;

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

bool IsAllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// cmd's `exit` (optionally "/b" and a code) as a shell `exit`; empty when the
// line is another command.
std::string TranslateExit(const std::string& command) {
  std::vector<std::string> words = SplitWords(command);
  if (words.empty() || !EqualsNoCase(words[0], "exit")) return std::string();
  size_t next = 1;
  if (next < words.size() && EqualsNoCase(words[next], "/b")) ++next;
  if (next < words.size() && IsAllDigits(words[next])) return "exit " + words[next];
  return "exit";
}

std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return std::string();
  return buffer;
}

// The tool's environment with LC_ALL=C in place of any LC_ALL it has.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

// The script as a file the shell reads, as cmd reads a batch file, rather
// than one argument, which the system bounds (128 KB). The file lives in
// memory only and goes with its last descriptor.
bool WriteScriptFile(const std::string& script, PipeEnd& file) {
  NativeHandleAccess::Adopt(file, ::memfd_create("KORUNchk-script", MFD_CLOEXEC));
  if (!file.IsValid()) return false;
  const int fd = NativeHandleAccess::Fd(file);
  size_t written = 0;
  while (written < script.size()) {
    const ssize_t n = ::write(fd, script.data() + written, script.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// The shell reads its script from descriptor 3, keeping the batch file's
// name as its own for its messages; the commands need not see the script.
const char kReadScript[] = ". /dev/fd/3";
const char kScriptPrologue[] = "exec 3<&-\n";

}  // namespace

std::string TranslateBatchScript(const std::string& batchHost, const std::string& cwdHost) {
  std::string script;
  size_t pos = 0;
  while (pos <= batchHost.size()) {
    size_t end = batchHost.find('\n', pos);
    if (end == std::string::npos) end = batchHost.size();
    std::string line = batchHost.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    bool echo = true;
    if (line[0] == '@') {
      echo = false;
      line.erase(0, 1);
      first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      line.erase(0, first);
    }
    if (echo) script += "printf '\\n%s>%s\\n' " + ShellQuote(cwdHost) + " " + ShellQuote(line) + "\n";
    std::string exitLine = TranslateExit(line);
    if (!exitLine.empty()) {
      script += exitLine + "\n";
      return script;
    }
    script += line + "\n";
  }
  return script;
}

bool CreateBatchProcess(const char* batchFileGbk, const PipeEnd& outEnd, Process& process) {
  std::string batch;
  if (!ReadFileBytes(batchFileGbk, batch)) return false;
  if (!outEnd.IsValid()) {
    errno = EBADF;
    return false;
  }
  PipeEnd script;
  if (!WriteScriptFile(kScriptPrologue + TranslateBatchScript(GbkToUtf8(batch), HostCurrentDirectory()),
                       script))
    return false;
  const std::vector<std::string> env = ChildEnvironment();
  LaunchOptions options;
  options.vecArgv = {"/bin/sh", "-c", kReadScript, ToHostPath(batchFileGbk)};
  options.vecPassEnds = {&script};
  options.pEnvironment = &env;
  options.stdIn = ChildStream::NullDevice();
  options.stdOut = ChildStream::To(outEnd);
  options.stdErr = ChildStream::To(outEnd);
  options.bNewProcessGroup = true;
  // Signals the tool may ignore or handle must reach the commands as usual.
  options.bDefaultSignals = true;
  // A killed tool must not leave its commands running.
  options.bEndWithTool = true;
  Process child = LaunchProcess(options);
  if (!child.IsValid()) return false;
  process = std::move(child);
  return true;
}

// ---- PipeCollector ------------------------------------------------------------

namespace {

// Drains the pipe by poll, woken for the end by a pipe of its own.
struct PollPipeDrain final : PipeDrain {
  explicit PollPipeDrain(KeptOutput& keptOutput) : kept(keptOutput) {}

  KeptOutput& kept;
  int readEnd = -1;
  PipeEnd wakeRead;
  PipeEnd wakeWrite;
  Thread worker;  // the layer's own threads, prepared for faults like any other

  bool Start(const PipeEnd& readEndHandle) override {
    const int fd = NativeHandleAccess::Fd(readEndHandle);
    if (fd < 0) {
      errno = EBADF;
      return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    if (!CreatePipe(wakeRead, wakeWrite)) return false;
    readEnd = fd;
    if (!worker.Start([this] { Drain(); })) {
      wakeRead.Reset();
      wakeWrite.Reset();
      readEnd = -1;
      errno = worker.GetLastError();
      return false;
    }
    return true;
  }

  bool Collect() override {
    if (readEnd < 0) {
      errno = EBADF;
      return false;
    }
    Finish(true);
    return true;
  }

  void Stop() override { Finish(false); }

  bool IsRunning() const override { return readEnd >= 0; }

  void Drain() {
    std::vector<char> buffer(kReadChunk);
    for (;;) {
      pollfd fds[2] = {{readEnd, POLLIN, 0}, {NativeHandleAccess::Fd(wakeRead), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (fds[0].revents & POLLNVAL) return;
      if (!fds[0].revents) continue;
      ssize_t n = ::read(readEnd, buffer.data(), buffer.size());
      if (n > 0) {
        kept.Keep(buffer.data(), static_cast<size_t>(n));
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
      while (::write(NativeHandleAccess::Fd(wakeWrite), &byte, 1) < 0 && errno == EINTR) {
      }
      worker.Join();
    }
    wakeRead.Reset();
    wakeWrite.Reset();
    if (keepFinal && readEnd >= 0) {
      char buffer[4096];
      size_t total = 0;
      while (total < kMaxFinalDrain) {
        ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<size_t>(n);
        kept.Keep(buffer, static_cast<size_t>(n));
      }
    }
    readEnd = -1;
  }
};

}  // namespace

std::unique_ptr<PipeDrain> NewPipeDrain(KeptOutput& kept) {
  return std::make_unique<PollPipeDrain>(kept);
}

std::string PipeOutputToGbk(const std::string& hostBytes, size_t maxBytes) {
  std::string gbk = Utf8ToGbk(hostBytes);
  if (gbk.size() > maxBytes) gbk.resize(maxBytes);
  return gbk;
}

}  // namespace platform
