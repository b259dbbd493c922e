/*
 * Keeps one lazily created log object and turns each call into one stamped line. Write rejects bad
 * levels and modules, and lines below both levels. Under m_Mutex it formats the stamp, names and
 * message into the shared m_szLine. WriteLine prints that line to the console and, at or above the
 * file level, to the file that OpenFileForHour replaces when the local hour changes. PruneFiles
 * reads the log's state under the mutex, then lists the folder and deletes the oldest matching
 * files outside it.
 */
#include "KE_Kernal/misc/KEKernal_Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/msgbox.h"

namespace {

// Indexed by level and by module. There are ten module names, so M_NoModule (10) fails the check
// in Write.
const char* const kLevelNames[] = {"WL_UNKNOWN", "WL_VERBOSE", "WL_INFO",
                                   "WL_WARNING", "WL_ERROR",   "WL_MUST"};
const char* const kModuleNames[] = {"M_Common", "M_Kernel", "M_UI",     "M_Numeric", "M_Scene",
                                    "M_Time",   "M_Logic",  "M_Engine", "mirel",     "严重"};

// The console text attributes of the levels: light cyan, light green, grey,
// yellow, light red, light magenta.
const unsigned kLevelColours[] = {0x0B, 0x0A, 0x07, 0x0E, 0x0C, 0x0D};

const char* const kLogFolder = ".\\log\\";

// The part of a file name after the log's name: "_MM_DD(hh_mm_ss)_", where
// '9' stands for a digit, then the process id and ".log".
const char kStampPattern[] = "_99_99(99_99_99)_";

// The acquire load in Get pairs with the release store, so a thread that sees the pointer also
// sees a fully built log.
std::atomic<CKEKernal_Log*> g_pLog{nullptr};
std::mutex g_CreateLock;

}  // namespace

CKEKernal_Log& CKEKernal_Log::Get() {
  CKEKernal_Log* log = g_pLog.load(std::memory_order_acquire);
  if (!log) {
    std::lock_guard<std::mutex> lock(g_CreateLock);
    // The pointer is loaded again under the lock, so two threads racing past the first load create
    // only one log between them.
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
  // Forgetting the hour makes the next OpenFileForHour open a file even within the same hour.
  m_nFileHour = -1;
  m_strFilePath.clear();
}

bool CKEKernal_Log::IsFileOfLog(const std::string& strFileName, const std::string& strLogName) {
  if (strFileName.compare(0, strLogName.size(), strLogName) != 0) return false;
  size_t at = strLogName.size();
  // For the name "game", "game_11_22(11_22_33)_4.log" matches. "game2_..." fails where the pattern
  // wants '_'. A name ending "_.log" fails because the process id needs at least one digit.
  for (const char* p = kStampPattern; *p; ++p, ++at) {
    if (at >= strFileName.size()) return false;
    const unsigned char c = static_cast<unsigned char>(strFileName[at]);
    if (*p == '9' ? !std::isdigit(c) : c != static_cast<unsigned char>(*p)) return false;
  }
  const size_t digits = at;
  while (at < strFileName.size() && std::isdigit(static_cast<unsigned char>(strFileName[at]))) ++at;
  return at > digits && strFileName.compare(at, std::string::npos, ".log") == 0;
}

int CKEKernal_Log::PruneFiles(size_t uKeep) {
  std::string strName;
  std::string strOpenFile;
  bool bFileTaken = false;  // the open file, or the one the next line opens
  {
    std::lock_guard<CKEKernal_LogMutex> lock(m_Mutex);
    strName = m_strName;
    // With no file open the path is empty; npos + 1 wraps to 0, so the name is empty too.
    strOpenFile = m_strFilePath.substr(m_strFilePath.find_last_of('\\') + 1);
    // A file level below 6 means the next line opens a file, so a place is kept for it.
    bFileTaken = m_fFile || m_nFileLevel < 6;
  }
  std::vector<platform::FolderEntry> vecEntries;
  if (!platform::ListFolder(kLogFolder, vecEntries)) return 0;  // no folder, nothing kept
  std::vector<platform::FolderEntry> vecOld;
  for (const platform::FolderEntry& entry : vecEntries)
    if (!entry.bFolder && entry.strName != strOpenFile && IsFileOfLog(entry.strName, strName))
      vecOld.push_back(entry);
  const size_t uTaken = bFileTaken ? 1 : 0;
  // With uKeep 30 and a file open, 29 old files are kept; with uKeep 0, all old files are removed.
  const size_t uKeepOld = uKeep > uTaken ? uKeep - uTaken : 0;
  if (vecOld.size() <= uKeepOld) return 0;
  // Newest first; files of the same second by name, for a fixed order.
  std::sort(vecOld.begin(), vecOld.end(), [](const auto& a, const auto& b) {
    return a.nModifiedTime != b.nModifiedTime ? a.nModifiedTime > b.nModifiedTime
                                              : a.strName > b.strName;
  });
  int nRemoved = 0;
  for (size_t i = uKeepOld; i < vecOld.size(); ++i) {
    const std::string strPath = kLogFolder + vecOld[i].strName;
    if (platform::RemoveFile(strPath.c_str()))
      ++nRemoved;
    else
      Print(WL_WARNING, M_Kernel, "删除旧日志文件%s失败，错误码 %d", strPath.c_str(),
            platform::GetLastError());
  }
  // Print locks m_Mutex itself, which is why the scope above closed first. The same thread locking
  // again would wait forever for its own flag to clear.
  Print(WL_INFO, M_Kernel, "日志文件超过%u个，已删除最旧的%d个", static_cast<unsigned>(uKeep),
        nRemoved);
  return nRemoved;
}

int CKEKernal_Log::Print(int nLevel, int nModule, const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  const int result = Write(nLevel, nModule, szFormat, args);
  va_end(args);
  return result;
}

int CKEKernal_Log::Write(int nLevel, int nModule, const char* szFormat, va_list args) {
  if (nModule < 0 || nModule > 9 || nLevel < 0 || nLevel > 5) return 0;
  // A line is dropped only when it is below both levels; after Configure (file 0, display 4) every
  // level passes.
  if (nLevel < m_nFileLevel && nLevel < m_nDisplayLevel) return 0;

  std::lock_guard<CKEKernal_LogMutex> lock(m_Mutex);
  const platform::LocalTime now = m_pfnNow();
  int length = std::snprintf(m_szLine, kLineBufferSize, "[%02d/%02d/%02d %02d:%02d:%02d]",
                             now.month, now.day, now.year - 2000, now.hour, now.minute,
                             now.second);
  length += std::snprintf(m_szLine + length, kLineBufferSize - length, " [%s] [%s]",
                          kLevelNames[nLevel], kModuleNames[nModule]);
  // If the header already reaches kLineCut, there is no room and the message is dropped.
  if (length < kLineCut) {
    // vsnprintf keeps one byte for its zero, so the room reaches byte kLineCut.
    int room = kLineCut - length + 1;
    int wanted = std::vsnprintf(m_szLine + length, static_cast<size_t>(room), szFormat, args);
    // vsnprintf returns the full wanted length, so a cut message adds only room - 1. With a
    // 60-byte header and a 9000-byte text, length becomes 8188; CR LF take bytes 8188 and 8189 and
    // the zero takes 8190, all inside 8192. A negative return adds nothing.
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

  // A line below the file level reaches only the console.
  if (nLevel < m_nFileLevel) return;
  OpenFileForHour(now);
  if (!m_fFile) return;
  std::fwrite(m_szLine, 1, static_cast<size_t>(nLength), m_fFile);
  // Each line is flushed so that everything written is on disk if the process dies.
  std::fflush(m_fFile);
}

void CKEKernal_Log::OpenFileForHour(const platform::LocalTime& now) {
  // A name longer than kMaxNameLength (20) never gets a file.
  if (m_nFileLevel >= 6 || now.hour == m_nFileHour ||
      m_strName.size() > static_cast<size_t>(kMaxNameLength))
    return;
  // The hour is recorded before the open, so a failed open shows its box once and is retried only
  // at the next hour change.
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
