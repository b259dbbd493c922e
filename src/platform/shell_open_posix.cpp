#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/file_system.h"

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

// Starts argv[0] with the given arguments in a session of its own. bSearchPath
// looks the program up on PATH. Returns 0 and the pid, or the errno.
int Spawn(const std::vector<std::string>& args, bool bSearchPath, pid_t* pPid) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  int rc = bSearchPath ? posix_spawnp(pPid, argv[0], nullptr, &attr, argv.data(), environ)
                       : posix_spawn(pPid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc;
}

// Waits for the child in the background so it leaves no zombie.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

int ShellOpen(const std::string& urlGbk) {
  pid_t pid = 0;
  int rc = Spawn({"xdg-open", GbkToUtf8(urlGbk)}, true, &pid);
  if (rc != 0) return SpawnErrorToShellCode(rc);
  const uint32_t uStart = GetTickCount();
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kShellOk;
      return kShellNoAssociation;
    }
    if (done < 0 && errno != EINTR) return kShellOk;  // reaped elsewhere; it started
    if (GetTickCount() - uStart >= kHandlerWaitMs) break;
    Sleep(20);
  }
  ReapLater(pid);
  return kShellOk;
}

int StartProgram(const std::string& programGbk, const std::string& argumentGbk) {
  pid_t pid = 0;
  int rc = Spawn({ToHostPath(programGbk.c_str()), GbkToUtf8(argumentGbk)}, false, &pid);
  if (rc != 0) return SpawnErrorToShellCode(rc);
  ReapLater(pid);
  return kShellOk;
}

const char* GetFixedBrowserPath() { return "/usr/bin/x-www-browser"; }

}  // namespace platform
