#include "platform/shell_open.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/launch.h"
#include "platform/process_reaper.h"

extern char** environ;

namespace platform {
namespace {

constexpr uint32_t kHandlerWaitMs = 2000;

int SpawnErrorToShellCode(int nError) {
  switch (nError) {
    case ENOENT:
    case ENOTDIR:
      return kShellFileNotFound;
    case EACCES:
    case EPERM:
      return kShellAccessDenied;
    default:
      return kShellOutOfResources;
  }
}

// Starts args[0] with the given arguments in a session of its own.
// bSearchPath looks the program up on PATH. The browser it opens is meant to
// outlive the tool: its environment carries the mark the process reaper
// leaves alone.
Process Spawn(const std::vector<std::string>& args, bool bSearchPath) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  environment.push_back(kDetachedEnvironment);
  LaunchOptions options;
  options.vecArgv = args;
  options.bSearchPath = bSearchPath;
  options.bNewSession = true;
  options.pEnvironment = &environment;
  return LaunchProcess(options);
}

// Waits for the child in the background so it leaves no zombie.
void ReapLater(Process process) {
  std::thread([child = std::move(process)]() mutable { child.WaitForExit(); }).detach();
}

}  // namespace

int ShellOpen(const std::string& urlGbk) {
  Process handler = Spawn({"xdg-open", GbkToUtf8(urlGbk)}, true);
  if (!handler.IsValid()) return SpawnErrorToShellCode(GetLastError());
  const uint32_t uStart = GetTickCount();
  for (;;) {
    int status = 0;
    if (handler.TryReap(status)) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kShellOk;
      return kShellNoAssociation;
    }
    if (handler.Wait(0) == WaitResult::kFailed) return kShellOk;  // reaped elsewhere; it started
    if (GetTickCount() - uStart >= kHandlerWaitMs) break;
    Sleep(20);
  }
  ReapLater(std::move(handler));
  return kShellOk;
}

int StartProgram(const std::string& programGbk, const std::string& argumentGbk) {
  Process program = Spawn({ToHostPath(programGbk.c_str()), GbkToUtf8(argumentGbk)}, false);
  if (!program.IsValid()) return SpawnErrorToShellCode(GetLastError());
  ReapLater(std::move(program));
  return kShellOk;
}

const char* GetFixedBrowserPath() { return "/usr/bin/x-www-browser"; }

}  // namespace platform
