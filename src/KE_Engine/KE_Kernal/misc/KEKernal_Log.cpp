#include "KE_Kernal/misc/KEKernal_Log.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/msgbox.h"

namespace {

const char* const kLevelNames[] = {"WL_UNKNOWN", "WL_VERBOSE", "WL_INFO",
                                   "WL_WARNING", "WL_ERROR",   "WL_MUST"};
const char* const kModuleNames[] = {"M_Common", "M_Kernel", "M_UI",     "M_Numeric", "M_Scene",
                                    "M_Time",   "M_Logic",  "M_Engine", "mirel",     "严重"};

// The console text attributes of the levels: light cyan, light green, grey,
// yellow, light red, light magenta.
const unsigned kLevelColours[] = {0x0B, 0x0A, 0x07, 0x0E, 0x0C, 0x0D};

std::atomic<CKEKernal_Log*> g_pLog{nullptr};
std::mutex g_CreateLock;

}  // namespace

CKEKernal_Log& CKEKernal_Log::Get() {
  CKEKernal_Log* log = g_pLog.load(std::memory_order_acquire);
  if (!log) {
    std::lock_guard<std::mutex> lock(g_CreateLock);
    log = g_pLog.load(std::memory_order_relaxed);
    if (!log) {
      // Never released: lines may be written until the very end of the process.
      log = new CKEKernal_Log();
      g_pLog.store(log, std::memory_order_release);
    }
  }
  return *log;
}

CKEKernal_Log::CKEKernal_Log(TimeSource pfnNow, ProcessIdSource pfnProcessId)
    : m_pfnNow(pfnNow), m_pfnProcessId(pfnProcessId) {
  m_szLine[0] = '\0';
}

void CKEKernal_Log::Configure(const char* szName) {
  std::lock_guard<CKEKernal_LogMutex> lock(m_Mutex);
  m_strName = szName ? szName : "";
  m_nFileLevel = 0;
  m_nDisplayLevel = 4;
}

void CKEKernal_Log::SetFileLevel(int nLevel) { m_nFileLevel = nLevel; }
void CKEKernal_Log::SetDisplayLevel(int nLevel) { m_nDisplayLevel = nLevel; }

void CKEKernal_Log::CloseFile() {
  std::lock_guard<CKEKernal_LogMutex> lock(m_Mutex);
  if (m_fFile) std::fclose(m_fFile);
  m_fFile = nullptr;
  m_nFileHour = -1;
  m_strFilePath.clear();
}

int CKEKernal_Log::Write(int nLevel, int nModule, const char* szFormat, va_list args) {
  if (nModule < 0 || nModule > 9 || nLevel < 0 || nLevel > 5) return 0;
  if (nLevel < m_nFileLevel && nLevel < m_nDisplayLevel) return 0;

  std::lock_guard<CKEKernal_LogMutex> lock(m_Mutex);
  const platform::LocalTime now = m_pfnNow();
  int length = std::snprintf(m_szLine, kLineBufferSize, "[%02d/%02d/%02d %02d:%02d:%02d]",
                             now.month, now.day, now.year - 2000, now.hour, now.minute,
                             now.second);
  length += std::snprintf(m_szLine + length, kLineBufferSize - length, " [%s] [%s]",
                          kLevelNames[nLevel], kModuleNames[nModule]);
  if (length < kLineCut) {
    // vsnprintf keeps one byte for its zero, so the room reaches byte kLineCut.
    int room = kLineCut - length + 1;
    int wanted = std::vsnprintf(m_szLine + length, static_cast<size_t>(room), szFormat, args);
    if (wanted > 0) length += wanted < room ? wanted : room - 1;
  }
  m_szLine[length++] = '\r';
  m_szLine[length++] = '\n';
  m_szLine[length] = '\0';
  WriteLine(nLevel, length, now);
  return length + 1;
}

void CKEKernal_Log::WriteLine(int nLevel, int nLength, const platform::LocalTime& now) {
  platform::WriteConsoleText(std::string_view(m_szLine, static_cast<size_t>(nLength)),
                         kLevelColours[nLevel]);

  if (nLevel < m_nFileLevel) return;
  OpenFileForHour(now);
  if (!m_fFile) return;
  std::fwrite(m_szLine, 1, static_cast<size_t>(nLength), m_fFile);
  std::fflush(m_fFile);
}

void CKEKernal_Log::OpenFileForHour(const platform::LocalTime& now) {
  if (m_nFileLevel >= 6 || now.hour == m_nFileHour ||
      m_strName.size() > static_cast<size_t>(kMaxNameLength))
    return;
  m_nFileHour = now.hour;
  char path[512];
  const unsigned pid = m_pfnProcessId();
  std::snprintf(path, sizeof path, ".\\log\\%s_%02d_%02d(%02d_%02d_%02d)_%u.log",
                m_strName.c_str(), now.month, now.day, now.hour, now.minute, now.second, pid);
  if (m_fFile) std::fclose(m_fFile);
  m_fFile = platform::OpenFile(path, "ab");
  m_strFilePath = m_fFile ? path : "";
  if (!m_fFile) {
    char text[600];
    std::snprintf(text, sizeof text, "日志模块打开文件失败 %s", path);
    platform::ShowMessageBox(nullptr, text, "提示", platform::Mb::kOk);
  }
}

int Log(int nLevel, int nModule, const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  int result = CKEKernal_Log::Get().Write(nLevel, nModule, szFormat, args);
  va_end(args);
  return result;
}
