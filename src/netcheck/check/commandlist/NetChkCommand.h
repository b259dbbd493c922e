// One command of a command list and the types that say how it is run and how
// its output is read.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

enum NetChkCommandType : int {
  kCommandPing = 0,        // output read by the ping reader (slot 0)
  kCommandPipe = 1,        // output kept as it is printed
  kCommandRedirect = 2,    // writes the target file; its batch lines are echoed
  kCommandTargetFile = 3,  // writes the target file
  kCommandGroupA = 4,      // parallel group A: decides whether group B runs
  kCommandGroupB = 5,      // parallel group B: run when group A graded poor
};

struct NetChkCommand {
  int m_nType = kCommandPing;    // a NetChkCommandType; other numbers run unread
  std::string m_strContent;      // the command line (GBK)
  std::string m_strDescription;  // shown while it runs (GBK)
};

// Decimal conversion of a configured type number, kept in 32 bits.
inline int NetChk_ToCommandType(const char* szText) {
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(szText, nullptr, 10)));
}
