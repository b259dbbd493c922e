/*
 * Finds, kills and reaps this process's descendants by reading /proc. ListProcesses reads each
 * process's state, parent, group and session. FindDescendants walks that parent-to-children map
 * down from getpid(). EndDescendants repeats SIGKILL rounds over that walk until nothing runs or
 * the timeout passes. ReapOrphans collects zombies whose parent is this process, except children
 * owned by a Process handle. BecomeSubreaper has orphaned descendants reparented here rather than
 * to init, so they stay reachable through their ppid.
 */
#include "platform/process_reaper.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {

// The exact environment entry IsDetached looks for; a launcher appends it to a child's environment
// to keep that child and its subtree out of FindDescendants.
const char* const kDetachedEnvironment = "KORU_DETACHED=1";

namespace {

struct ProcStat {
  pid_t pid = 0;
  pid_t ppid = 0;
  pid_t pgid = 0;
  pid_t sid = 0;
  char state = '?';
};

// Fields after the command name, which ends at the last ')' of the line:
// state, ppid, pgrp, session.
bool ReadStat(pid_t pid, ProcStat& stat) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char buffer[512] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  // The command name may hold spaces and ')', so parsing starts after the last ')': "7 (a) b) S 1
  // 7 7" yields state S, ppid 1, pgrp 7, session 7.
  const char* close = std::strrchr(buffer, ')');
  if (n == 0 || !close) return false;
  int ppid = 0, pgid = 0, sid = 0;
  // All four fields must parse, or the process is dropped from the listing.
  if (std::sscanf(close + 1, " %c %d %d %d", &stat.state, &ppid, &pgid, &sid) != 4) return false;
  stat.pid = pid;
  stat.ppid = ppid;
  stat.pgid = pgid;
  stat.sid = sid;
  return true;
}

std::vector<ProcStat> ListProcesses() {
  std::vector<ProcStat> list;
  DIR* dir = ::opendir("/proc");
  if (!dir) return list;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Skips entries that are not wholly a positive number, such as "self"; processes that vanish
    // before their stat is read are dropped by ReadStat.
    if (pid <= 0 || *end) continue;
    ProcStat stat;
    if (ReadStat(static_cast<pid_t>(pid), stat)) list.push_back(stat);
  }
  ::closedir(dir);
  return list;
}

// /proc/<pid>/environ is a run of NUL-terminated entries. An unreadable file (process gone, no
// permission) counts as not detached.
bool IsDetached(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/environ", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::string entry;
  bool detached = false;
  for (int c = std::fgetc(f); c != EOF && !detached; c = std::fgetc(f)) {
    if (c == '\0') {
      detached = entry == kDetachedEnvironment;
      entry.clear();
    } else if (entry.size() < 64) {
      entry.push_back(static_cast<char>(c));
    }
  }
  std::fclose(f);
  return detached;
}

// Descendants of this process, parents before their children; detached ones
// and everything below them are left out.
std::vector<ProcStat> FindDescendants() {
  std::multimap<pid_t, ProcStat> byParent;
  for (const ProcStat& stat : ListProcesses()) byParent.emplace(stat.ppid, stat);
  std::vector<ProcStat> found;
  // Depth-first stack seeded with this process; a child is recorded before it is pushed, so every
  // parent precedes its children in the result.
  std::vector<pid_t> parents{::getpid()};
  std::set<pid_t> seen;
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    auto range = byParent.equal_range(parent);
    for (auto it = range.first; it != range.second; ++it) {
      const ProcStat& child = it->second;
      // A pid listed twice is only taken once; a detached child is never pushed, so nothing below
      // it is visited.
      if (!seen.insert(child.pid).second || IsDetached(child.pid)) continue;
      found.push_back(child);
      parents.push_back(child.pid);
    }
  }
  return found;
}

// A child started through process.h: the leader of its own group, in this
// process's session. Its handle reaps it.
bool IsHandledChild(const ProcStat& stat) {
  return stat.ppid == ::getpid() && stat.pgid == stat.pid && stat.sid == ::getsid(0);
}

bool HasEnded(const ProcStat& stat) { return stat.state == 'Z' || stat.state == 'X'; }

}  // namespace

// PR_SET_CHILD_SUBREAPER: orphans from killed descendants become this process's children, where
// ReapOrphans can wait on them.
bool BecomeSubreaper() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0; }

// Returns how many distinct pids accepted SIGKILL. Zombies are skipped and do not count as
// running. A timeout of 0 gives exactly one round. Unsigned tick subtraction stays right across
// wraparound.
int EndDescendants(int nTimeoutMs) {
  std::set<pid_t> ended;
  const uint32_t start = GetTickCount();
  for (;;) {
    bool running = false;
    for (const ProcStat& stat : FindDescendants()) {
      if (HasEnded(stat)) continue;
      running = true;
      if (::kill(stat.pid, SIGKILL) == 0) ended.insert(stat.pid);
    }
    // Reaping each round removes zombies from later listings.
    ReapOrphans();
    if (!running || GetTickCount() - start >= static_cast<uint32_t>(nTimeoutMs)) break;
    Sleep(5);
  }
  return static_cast<int>(ended.size());
}

// WNOHANG never blocks.
void ReapOrphans() {
  for (const ProcStat& stat : ListProcesses()) {
    if (stat.ppid != ::getpid() || !HasEnded(stat) || IsHandledChild(stat)) continue;
    int status = 0;
    ::waitpid(stat.pid, &status, WNOHANG);
  }
}

}  // namespace platform
