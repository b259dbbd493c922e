// Internal to the Windows backend: the HANDLE behind a PipeEnd and the
// process and job handles behind a Process (launch.h), for the backend's own
// files and the tests of this backend.
#pragma once

#include <windows.h>

#include "platform/launch.h"

namespace platform {

struct Process::Impl {
  HANDLE hProcess = nullptr;
  // The job the child runs in (kill on close), null when it has none.
  HANDLE hJob = nullptr;
  DWORD dwId = 0;
};

struct NativeHandleAccess {
  // The handle, null for none.
  static HANDLE Handle(const PipeEnd& end) {
    return end.IsValid() ? reinterpret_cast<HANDLE>(end.m_nNative) : nullptr;
  }
  // Makes the end own the handle (closing what it held); null or
  // INVALID_HANDLE_VALUE leaves it empty.
  static void Adopt(PipeEnd& end, HANDLE handle) {
    end.Reset();
    if (handle && handle != INVALID_HANDLE_VALUE) end.m_nNative = reinterpret_cast<intptr_t>(handle);
  }
  // Gives the handle up without closing it.
  static HANDLE Release(PipeEnd& end) {
    HANDLE handle = Handle(end);
    end.m_nNative = PipeEnd::kNone;
    return handle;
  }
  static Process::Impl& Of(Process& process) { return *process.m_pImpl; }
  static const Process::Impl& Of(const Process& process) { return *process.m_pImpl; }
};

}  // namespace platform
