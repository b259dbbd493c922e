// The process list standing in for CreateToolhelp32Snapshot / Process32First /
// Process32Next and for OpenProcess + GetModuleFileNameEx on another process.
//
// Reproduces: one entry per running process with its id and its executable
// file name (the last component of the image path, as szExeFile holds it),
// and the full image path of a process for the caller who may read it.
// On this platform the names come from /proc: the target of /proc/<pid>/exe
// when it can be read, else the command name the kernel keeps (at most 15
// characters) for processes of other users. An image replaced or deleted
// while it runs keeps its name (the " (deleted)" mark is dropped). Processes
// that have ended but are not yet reaped (zombies) are not listed: they run
// no more, and a single-instance check must not count them.
//
// On Windows the list is the system's own (CreateToolhelp32Snapshot) and the
// image path QueryFullProcessImageNameW's.
//
// Does not reproduce: threads, parent ids, module lists, access rights
// beyond what the system grants this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What an executable's file name ends with on this system, as the process
// list shows it: nothing here, ".exe" on Windows.
extern const char* const kExecutableSuffix;

struct ProcessEntry {
  uint32_t pid = 0;
  std::string exeFile;  // GBK file name of the executable, without folders
};

// A snapshot of the running processes; empty when /proc cannot be read
// (GetLastError tells why).
std::vector<ProcessEntry> SnapshotProcesses();

// The GBK image path of a running process; false with the error code set
// (GetLastError) when the process is gone or its image may not be read.
bool GetProcessImagePath(uint32_t pid, std::string* gbkPath);

}  // namespace platform
