// Writes the crash report's lines into the kernel log without ever waiting for
// the faulting thread: when the log's mutex cannot be had within a short time
// (the faulting thread itself may hold it, or a thread that will never let it
// go), the lines are formatted here and written straight to the console and
// to the log file's descriptor, bypassing the mutex and the stream's own lock.
#pragma once

#include <cstdint>

class CKEKernal_CrashLogWriter {
 public:
  // Decides for the whole report whether the log can be used normally:
  // tries its mutex for up to uWaitMs milliseconds.
  void Begin(uint32_t uWaitMs);
  bool IsDirect() const { return m_bDirect; }

  // Lets go of the log's mutex when the given thread holds it, so a thread
  // that faulted inside the log and is parked for good does not stop every
  // other thread at its next line. Only the holder itself may call this.
  void ReleaseLogHeldBy(uint32_t uThreadId);

  // One log line, formatted as Log() does (texts are GBK).
  void Line(int nLevel, int nModule, const char* szFormat, ...)
      __attribute__((format(gnu_printf, 4, 5)));

 private:
  void WriteDirect(int nLevel, int nModule, const char* szText);

  bool m_bDirect = false;
};
