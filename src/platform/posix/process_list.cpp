#include "platform/process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/charset.h"

namespace platform {

const char* const kExecutableSuffix = "";
namespace {

constexpr const char kDeletedMark[] = " (deleted)";

bool ReadExeLink(uint32_t pid, std::string* hostPath) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%u/exe", pid);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  hostPath->assign(target, static_cast<size_t>(n));
  const size_t markLength = sizeof kDeletedMark - 1;
  if (hostPath->size() > markLength &&
      hostPath->compare(hostPath->size() - markLength, markLength, kDeletedMark) == 0)
    hostPath->resize(hostPath->size() - markLength);
  return true;
}

bool ReadCommandName(uint32_t pid, std::string* name) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/comm", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char buffer[64] = {};
  const bool ok = std::fgets(buffer, sizeof buffer, f) != nullptr;
  std::fclose(f);
  if (!ok) return false;
  name->assign(buffer);
  while (!name->empty() && name->back() == '\n') name->pop_back();
  return true;
}

// A process that has ended but was not yet reaped by its parent (a zombie),
// or is being torn down, runs no more: Windows' snapshot does not show such
// processes either. The state letter follows the command name, which ends
// at the last ')' of /proc/<pid>/stat.
bool HasEnded(uint32_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return true;
  char buffer[512] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  const char* close = std::strrchr(buffer, ')');
  if (n == 0 || !close || close[1] != ' ') return true;
  const char state = close[2];
  return state == 'Z' || state == 'X' || state == 'x';
}

bool ParsePid(const char* text, uint32_t* pid) {
  if (!*text) return false;
  uint32_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  }
  *pid = value;
  return true;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> entries;
  DIR* dir = opendir("/proc");
  if (!dir) return entries;
  while (dirent* e = readdir(dir)) {
    ProcessEntry entry;
    if (!ParsePid(e->d_name, &entry.pid) || HasEnded(entry.pid)) continue;
    std::string hostPath;
    if (ReadExeLink(entry.pid, &hostPath)) {
      const size_t slash = hostPath.rfind('/');
      entry.exeFile = Utf8ToGbk(slash == std::string::npos ? hostPath : hostPath.substr(slash + 1));
    } else if (ReadCommandName(entry.pid, &hostPath)) {
      entry.exeFile = Utf8ToGbk(hostPath);
    } else {
      continue;  // the process ended while the list was read
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return entries;
}

bool GetProcessImagePath(uint32_t pid, std::string* gbkPath) {
  std::string hostPath;
  if (!ReadExeLink(pid, &hostPath)) return false;  // errno from readlink
  if (gbkPath) *gbkPath = Utf8ToGbk(hostPath);
  errno = 0;
  return true;
}

}  // namespace platform
