// The texts of a crash report: the diagnostic record written to the log, the
// machine state with the process list, the dump name and the client facts
// (version and digest) the record carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/crash_handler.h"
#include "platform/system_info.h"

class CKEKernal_CrashLogWriter;

class CKEKernal_CrashRecord {
 public:
  // The game client's executable, whose line in the process list stands out:
  // "KORUClient" on this platform, "KORUClient.exe" as the Windows build is named.
  static constexpr const char* kGameClientName = "KORUClient";
  static constexpr const char* kGameClientWindowsName = "KORUClient.exe";
  // Below this much available physical memory a crash counts as out of memory.
  static constexpr uint64_t kLowMemoryMb = 200;

  // The fault itself framed by lines of asterisks, the call record, the
  // running times, the client version and the executable's digest.
  static void WriteFaultRecord(CKEKernal_CrashLogWriter& writer, const platform::FaultInfo& info,
                               const std::vector<platform::StackFrameInfo>& frames,
                               uint32_t uStartTick, const std::string& strVersion,
                               const std::string& strMd5);

  // The process's memory figures, the basic information, the last recorded
  // call and the recorded call list.
  static void WriteCallRecord(CKEKernal_CrashLogWriter& writer);

  // The machine state line and one line per process. Returns false when the
  // machine's memory could not be read (memory is then unknown, not low).
  static bool WriteMachineState(CKEKernal_CrashLogWriter& writer, platform::MachineMemory* pMemory);

  // The lines for one already measured state (kept apart for tests).
  static std::string FormatMachineLine(const platform::MachineUsage& usage,
                                       const platform::MachineMemory& memory);
  static std::string FormatProcessLine(const platform::ProcessUsage& process);

  // "%d天%d小时%d分钟" parts of a running time.
  static void SplitRunningTime(uint64_t uMs, int* pDays, int* pHours, int* pMinutes);

  static bool IsMemoryLow(const platform::MachineMemory& memory);

  // "2026-12-4_6-58-0_KORUNetcheck__1.0.0.1__.dmp". The version comes from a
  // file; characters that would change the path are replaced by '_'.
  static std::string BuildDumpName(const platform::LocalTime& now, const char* szTag,
                                   const char* szField1, const std::string& strVersion,
                                   const char* szReason, const char* szField2);
  // The save pattern with its first "%s" replaced by the name; any other
  // '%' is kept as it stands.
  static std::string ApplySavePattern(const char* szPattern, const std::string& strName);
  // The folder part of a path ("save" of "save\x.dmp"), empty when none.
  static std::string FolderOf(const std::string& strPath);

  // The text of the first "version" element of an update.xml (GBK path),
  // empty when the file or the element is missing.
  static std::string ReadClientVersion(const char* szUpdateXmlPath);

  // The system's name of the fault ("SIGSEGV (11)", "EXCEPTION_ACCESS_VIOLATION
  // (0xc0000005)"), the faulting instruction, and the fault's detail with its
  // address or the process that sent it.
  static std::string FormatErrorCode(const platform::FaultInfo& info);
  static std::string FormatAddress(const platform::FaultInfo& info);
  static std::string FormatFlags(const platform::FaultInfo& info);
};
