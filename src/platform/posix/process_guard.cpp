#include "platform/process_guard.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/launch.h"
#include "platform/posix/native_handle.h"
#include "platform/posix/process_group_watch.h"
#include "platform/process_reaper.h"

extern char** environ;

namespace platform {
namespace {

// Reads "+<group>" and "-<group>" lines until the tool's end closes, then
// kills the groups still named. Signals a terminal or a close sends to the
// tool must not end it first.
const char kWatcherScript[] =
    "trap '' INT TERM HUP QUIT PIPE\n"
    "groups=' '\n"
    "while read -r line; do\n"
    "  id=${line#?}\n"
    "  case $line in\n"
    "    +*) groups=\"$groups$id \" ;;\n"
    "    -*) left=' '\n"
    "        for g in $groups; do [ \"$g\" = \"$id\" ] || left=\"$left$g \"; done\n"
    "        groups=$left ;;\n"
    "  esac\n"
    "done\n"
    "for g in $groups; do kill -s KILL -- \"-$g\" 2>/dev/null; done\n";

struct Watcher {
  std::mutex mutex;
  PipeEnd toWatcher;  // the tool's end; its close is the watcher's signal
  Process process;
};

Watcher& TheWatcher() {
  // Never destroyed: the end must stay open until the process itself ends,
  // after every static object that may still end a child.
  static Watcher* watcher = new Watcher;
  return *watcher;
}

void Tell(char op, int nGroup) {
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> lock(watcher.mutex);
  if (!watcher.toWatcher.IsValid() || nGroup <= 0) return;
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%c%d\n", op, nGroup);
  // A watcher that has gone must not end the tool through SIGPIPE.
  while (::send(NativeHandleAccess::Fd(watcher.toWatcher), line, static_cast<size_t>(n), MSG_NOSIGNAL) < 0 &&
         errno == EINTR) {
  }
}

}  // namespace

bool StartProcessGuard() {
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> lock(watcher.mutex);
  if (watcher.toWatcher.IsValid()) return true;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  PipeEnd ours;
  PipeEnd theirs;
  NativeHandleAccess::Adopt(ours, ends[0]);
  NativeHandleAccess::Adopt(theirs, ends[1]);
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  env.emplace_back(kDetachedEnvironment);
  LaunchOptions options;
  options.vecArgv = {"/bin/sh", "-c", kWatcherScript, "KORUNchk-watcher"};
  options.pEnvironment = &env;
  options.stdIn = ChildStream::To(theirs);
  options.stdOut = ChildStream::NullDevice();
  options.stdErr = ChildStream::NullDevice();
  options.bNewProcessGroup = true;
  options.bDefaultSignals = true;
  Process process = LaunchProcess(options);
  if (!process.IsValid()) return false;
  watcher.toWatcher = std::move(ours);
  watcher.process = std::move(process);
  return true;
}

void GuardProcessGroup(int nGroup) { Tell('+', nGroup); }

void ReleaseProcessGroup(int nGroup) { Tell('-', nGroup); }

}  // namespace platform
