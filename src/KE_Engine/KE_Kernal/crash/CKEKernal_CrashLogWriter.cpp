/*
 * Formats crash-report lines and writes them either through the kernel log or, when its mutex is
 * busy, straight to the console and the log file. Begin probes the mutex once per report and sets
 * m_bDirect, which then steers every Line call and lets ReleaseLogHeldBy act. Direct lines build
 * the same prefix the log writes themselves.
 */
#include "KE_Kernal/crash/CKEKernal_CrashLogWriter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/crash_handler.h"

namespace {

// The same names the log writes, so a line written directly reads like any other.
const char* const kLevelNames[] = {"WL_UNKNOWN", "WL_VERBOSE", "WL_INFO",
                                   "WL_WARNING", "WL_ERROR",   "WL_MUST"};
// Indexed by the module number; WriteDirect accepts only 0 to 9, one per entry here, as levels 0
// to 5 match kLevelNames.
const char* const kModuleNames[] = {"M_Common", "M_Kernel", "M_UI",     "M_Numeric", "M_Scene",
                                    "M_Time",   "M_Logic",  "M_Engine", "mirel",     "严重"};

}  // namespace

void CKEKernal_CrashLogWriter::Begin(uint32_t uWaitMs) {
  CKEKernal_LogMutex& mutex = CKEKernal_Log::Get().GetMutex();
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    // Locking and unlocking at once only tests that the mutex is free now; each later Log() call
    // takes it again.
    if (mutex.try_lock()) {
      mutex.unlock();
      m_bDirect = false;
      return;
    }
    // Unsigned subtraction keeps the wait right across a tick wrap: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    if (platform::GetTickCount() - start >= uWaitMs) break;
    platform::Sleep(5);
  }
  m_bDirect = true;
}

void CKEKernal_CrashLogWriter::Line(int nLevel, int nModule, const char* szFormat, ...) {
  char text[CKEKernal_Log::kLineBufferSize];
  va_list args;
  va_start(args, szFormat);
  std::vsnprintf(text, sizeof text, szFormat, args);
  va_end(args);
  // The text is passed as an argument so a '%' it contains is not read as a format a second time.
  if (m_bDirect)
    WriteDirect(nLevel, nModule, text);
  else
    Log(nLevel, nModule, "%s", text);
}

void CKEKernal_CrashLogWriter::WriteDirect(int nLevel, int nModule, const char* szText) {
  // Unknown levels or modules drop the line instead of indexing past the name tables.
  if (nLevel < 0 || nLevel > 5 || nModule < 0 || nModule > 9) return;
  const platform::LocalTime now = platform::GetLocalTime();
  char prefix[96];
  std::snprintf(prefix, sizeof prefix, "[%02d/%02d/%02d %02d:%02d:%02d] [%s] [%s]", now.month,
                now.day, now.year - 2000, now.hour, now.minute, now.second, kLevelNames[nLevel],
                kModuleNames[nModule]);
  std::string line = std::string(prefix) + szText;
  // Cut before the line ending is added, so a long line still ends with "\r\n".
  if (line.size() > static_cast<size_t>(CKEKernal_Log::kLineCut))
    line.resize(CKEKernal_Log::kLineCut);
  line += "\r\n";

  // The console gets a converted copy; the file gets the GBK bytes unchanged.
  const std::string console = platform::GbkToConsole(line);
  platform::WriteStreamDirect(stdout, console.data(), console.size());
  platform::WriteStreamDirect(CKEKernal_Log::Get().GetFile(), line.data(), line.size());
}

void CKEKernal_CrashLogWriter::ReleaseLogHeldBy(uint32_t uThreadId) {
  if (!m_bDirect) return;
  CKEKernal_LogMutex& mutex = CKEKernal_Log::Get().GetMutex();
  mutex.ReleaseHeldBy(uThreadId);
}
