// The single-instance guard: another running process of the tool's executable
// name refuses this start.
#pragma once

class CNetChk_SingleInstance {
 public:
  // The executable file name the guard looks for (case-sensitive), followed
  // by the system's suffix for executables.
  static const char* const kExeName;

  // Counts the running processes whose executable file name equals szExeName
  // exactly, leaving this process out; logs the image path of each.
  static int CountOthers(const char* szExeName);

  // The guard of start-up: false (after the "do not run it twice" box) when
  // another copy runs.
  static bool Check();
};
