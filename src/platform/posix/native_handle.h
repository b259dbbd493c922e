// Internal to the Linux backend: the descriptor behind a PipeEnd and the
// process id behind a Process (launch.h), for the backend's own files and
// the tests of this backend.
#pragma once

#include "platform/launch.h"

namespace platform {

struct Process::Impl {
  int nPid = -1;
  bool bKilled = false;
  bool bGuarded = false;  // its group is named to the watcher (process_group_watch.h)
};

struct NativeHandleAccess {
  // The descriptor, -1 for none.
  static int Fd(const PipeEnd& end) { return end.IsValid() ? static_cast<int>(end.m_nNative) : -1; }
  // Makes the end own fd (closing what it held); -1 leaves it empty.
  static void Adopt(PipeEnd& end, int fd) {
    end.Reset();
    if (fd >= 0) end.m_nNative = fd;
  }
  // Gives the descriptor up without closing it.
  static int Release(PipeEnd& end) {
    const int fd = Fd(end);
    end.m_nNative = PipeEnd::kNone;
    return fd;
  }
  static Process::Impl& Of(Process& process) { return *process.m_pImpl; }
  static const Process::Impl& Of(const Process& process) { return *process.m_pImpl; }
};

}  // namespace platform
