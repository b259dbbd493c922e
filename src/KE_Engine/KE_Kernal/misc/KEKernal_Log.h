// The kernel log: one process-wide object written to through Log(level,
// module, format, ...). Each line carries a local-time stamp, the level and
// module names, goes to the console in the level's colour and to an hourly
// file ".\log\<name>_MM_DD(hh_mm_ss)_<pid>.log" in the current directory.
// Lines are GBK; the console copy is converted to the console charset.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "KE_Kernal/misc/CKEKernal_LogMutex.h"
#include "platform/clock.h"

enum KEWriteLevel {
  WL_UNKNOWN = 0,
  WL_VERBOSE = 1,
  WL_INFO = 2,
  WL_WARNING = 3,
  WL_ERROR = 4,
  WL_MUST = 5,
};

enum KELogModule {
  M_Common = 0,
  M_Kernel = 1,
  M_UI = 2,
  M_Numeric = 3,
  M_Scene = 4,
  M_Time = 5,
  M_Logic = 6,
  M_Engine = 7,
  M_Mirel = 8,
  M_Severe = 9,
  M_NoModule = 10,
};

class CKEKernal_Log {
 public:
  static constexpr int kLineBufferSize = 8192;
  static constexpr int kLineCut = 8188;  // a line never grows past this byte
  static constexpr int kMaxNameLength = 20;
  // How many files of the log the tool keeps in its log folder.
  static constexpr size_t kKeptFiles = 30;

  using TimeSource = platform::LocalTime (*)();
  using ProcessIdSource = uint32_t (*)();

  // The process-wide log, created on first use on the system's clock and
  // process id.
  static CKEKernal_Log& Get();

  // A log stamping its lines with the given clock and naming its files after
  // the given process id.
  explicit CKEKernal_Log(TimeSource pfnNow = platform::GetLocalTime,
                         ProcessIdSource pfnProcessId = platform::GetCurrentProcessId);
  ~CKEKernal_Log() { CloseFile(); }

  // Start-up configuration: the file name's first part, file level 0 and
  // display level 4.
  void Configure(const char* szName);

  void SetFileLevel(int nLevel);
  void SetDisplayLevel(int nLevel);
  int GetFileLevel() const { return m_nFileLevel; }
  int GetDisplayLevel() const { return m_nDisplayLevel; }

  // Formats and writes one line; returns 0 when nothing was written, else the
  // line's length with its CR LF, plus one.
  int Write(int nLevel, int nModule, const char* szFormat, va_list args);

  // The open file's stream (the crash reporter sends it) or null.
  FILE* GetFile() const { return m_fFile; }
  // The path of the open file, empty when none is open.
  const std::string& GetFilePath() const { return m_strFilePath; }

  // The mutex serialising all writing; the crash reporter tries it so it never
  // waits for a thread that faulted while holding it.
  CKEKernal_LogMutex& GetMutex() { return m_Mutex; }

  // Removes the oldest files of this log from the log folder (".\log\",
  // files named "<name>_MM_DD(hh_mm_ss)_<pid>.log"; other files stay), so
  // that the newest uKeep remain: newest by their last write, as the names
  // carry no year. The open file counts among them; while none is open yet,
  // one place is left for the file the next line opens. The removal is
  // logged; returns the number of files removed.
  int PruneFiles(size_t uKeep);
  // Whether a file name is one this log gives its files.
  static bool IsFileOfLog(const std::string& strFileName, const std::string& strLogName);

  // Closes the file and forgets its hour, so the next line opens a new one
  // (in the current directory of that moment).
  void CloseFile();

  CKEKernal_Log(const CKEKernal_Log&) = delete;
  CKEKernal_Log& operator=(const CKEKernal_Log&) = delete;

 private:
  // Write with the arguments given directly, for the log's own lines.
  int Print(int nLevel, int nModule, const char* szFormat, ...)
      __attribute__((format(gnu_printf, 4, 5)));
  void WriteLine(int nLevel, int nLength, const platform::LocalTime& now);
  void OpenFileForHour(const platform::LocalTime& now);

  int m_nFileLevel = 6;
  int m_nDisplayLevel = 0;
  FILE* m_fFile = nullptr;
  std::string m_strName = "unknown";
  int m_nFileHour = -1;
  CKEKernal_LogMutex m_Mutex;
  char m_szLine[kLineBufferSize];

  std::string m_strFilePath;
  TimeSource m_pfnNow;
  ProcessIdSource m_pfnProcessId;
};

// The one writing call of the program.
int Log(int nLevel, int nModule, const char* szFormat, ...)
    __attribute__((format(gnu_printf, 3, 4)));
