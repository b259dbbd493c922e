#include "KE_Kernal/crash/CKEKernal_CrashReporter.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KE_Kernal/crash/CKEKernal_CrashLogWriter.h"
#include "KE_Kernal/crash/CKEKernal_CrashRecord.h"
#include "KE_Kernal/crash/CKEKernal_CrashUpload.h"
#include "KE_Kernal/misc/CKEKernal_MD5.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/clock.h"
#include "platform/crash_handler.h"
#include "platform/file_system.h"
#include "platform/msgbox.h"
#include "platform/named_event.h"
#include "platform/system_info.h"

namespace {

// How long the report waits for the log's mutex before it writes around it.
constexpr uint32_t kLogMutexWaitMs = 300;

struct CrashSettings {
  char szProductTag[CKEKernal_CrashReporter::kTextSize] = {0};
  char szUploadAddress[CKEKernal_CrashReporter::kTextSize] = {0};
  char szSavePattern[CKEKernal_CrashReporter::kTextSize] = {0};
  // The two further fields of the dump name; the tool leaves them empty.
  char szField1[CKEKernal_CrashReporter::kTextSize] = {0};
  char szField2[CKEKernal_CrashReporter::kTextSize] = {0};
  CKEKernal_CrashReporter::CrashCallback pfnCallback = nullptr;
  std::atomic<CKEKernal_CrashReporter::StepObserver> pfnObserver{nullptr};
  std::atomic<uint32_t> uMainThread{0};
  uint32_t uStartTick = 0;
};

CrashSettings g_Settings;

void CopySetting(char* pTarget, const char* szSource) {
  std::strncpy(pTarget, szSource ? szSource : "", CKEKernal_CrashReporter::kTextSize - 1);
  pTarget[CKEKernal_CrashReporter::kTextSize - 1] = '\0';
}

void Observe(const char* szStep) {
  if (CKEKernal_CrashReporter::StepObserver observer = g_Settings.pfnObserver.load())
    observer(szStep);
}

void SignalEvent(CKEKernal_CrashLogWriter& writer, const char* szFormat) {
  char name[64];
  std::snprintf(name, sizeof name, szFormat, static_cast<int>(platform::GetCurrentProcessId()));
  if (!platform::SignalNamedEvent(name))
    writer.Line(WL_WARNING, M_Kernel, "Fail signalling event %s GetLastError() = %d", name,
                platform::GetLastError());
}

// Sends the current log file to the upload address under the given name. The
// log keeps its file open for appending only, so it is read through a handle
// of its own from its start.
bool SendLogFile(const std::string& strName) {
  const std::string path = CKEKernal_Log::Get().GetFilePath();
  if (path.empty()) return false;
  return CKEKernal_CrashUpload::SendFile(path.c_str(), g_Settings.szUploadAddress,
                                         strName.c_str());
}

// The log upload of a failed dump: the call record first, then the log under
// "<tag>_<field 1>_<dump name>".
void UploadLogUnder(CKEKernal_CrashLogWriter& writer, const std::string& strDumpName) {
  CKEKernal_CrashRecord::WriteCallRecord(writer);
  const std::string name =
      std::string(g_Settings.szProductTag) + "_" + g_Settings.szField1 + "_" + strDumpName;
  if (!SendLogFile(name))
    writer.Line(WL_ERROR, M_Logic, "Fail uploading log File: %s%s", g_Settings.szUploadAddress,
                name.c_str());
}

// Writes the fault's record and returns the client version it names, which
// the dump name carries too.
std::string RecordFault(CKEKernal_CrashLogWriter& writer, const platform::FaultInfo& info,
                        const std::vector<platform::StackFrameInfo>& frames) {
  const std::string version = CKEKernal_CrashRecord::ReadClientVersion(
      (platform::GetModuleDirectory() + "update.xml").c_str());
  const std::string md5 = CKEKernal_MD5::HashFile(platform::GetModulePath().c_str());
  CKEKernal_CrashRecord::WriteFaultRecord(writer, info, frames, g_Settings.uStartTick, version,
                                          md5);
  return version;
}

// Logs a text and shows it to the player with the product tag as caption.
void Tell(CKEKernal_CrashLogWriter& writer, int nLevel, const char* szFormat,
          const std::string& strPath) {
  char text[1024];
  std::snprintf(text, sizeof text, szFormat, strPath.c_str());
  writer.Line(nLevel, M_Kernel, "%s", text);
  platform::ShowMessageBox(nullptr, text, g_Settings.szProductTag, platform::Mb::kOk);
}

// The end of a report whose dump could not be written: the log goes up, the
// player is told, and the system's own crash handling takes over.
int GiveUpOnDump(CKEKernal_CrashLogWriter& writer, const std::string& strDumpName,
                 const std::string& strDumpPath) {
  UploadLogUnder(writer, strDumpName);
  Tell(writer, WL_ERROR, "保存文件失败 %s", strDumpPath);
  return platform::kFaultContinueSearch;
}

// Creates the dump file and writes the dump into it; false (logged) when
// either fails.
bool WriteDumpFile(CKEKernal_CrashLogWriter& writer, const platform::FaultInfo& info,
                   const std::vector<platform::StackFrameInfo>& frames,
                   const std::string& strDumpPath) {
  FILE* dump = platform::OpenFile(strDumpPath.c_str(), "wb");
  if (!dump) {
    writer.Line(WL_WARNING, M_Kernel, "brisel：INVALID_HANDLE_VALUE GetLastError() = %d",
                platform::GetLastError());
    return false;
  }
  const bool written = platform::WriteFaultDump(dump, info, frames);
  if (!written)
    writer.Line(WL_WARNING, M_Kernel, "brisel：MiniDumpWriteDump失败 GetLastError() = %d",
                platform::GetLastError());
  std::fclose(dump);
  return written;
}

// Copies the dump into the save folder's "crash_log" folder, made when
// missing, and returns the copy's path.
std::string KeepCopy(CKEKernal_CrashLogWriter& writer, const std::string& strDumpPath,
                     const std::string& strDumpName) {
  std::string crashFolder = CKEKernal_CrashRecord::FolderOf(strDumpPath);
  crashFolder += crashFolder.empty() ? "crash_log" : "\\crash_log";
  if (!platform::IsDirectory(crashFolder.c_str())) platform::MakeDirectory(crashFolder.c_str());
  const std::string copyPath = crashFolder + "\\" + strDumpName;
  if (!platform::CopyOneFile(strDumpPath.c_str(), copyPath.c_str()))
    writer.Line(WL_WARNING, M_Kernel, "Fail copying DMP File: %s GetLastError() = %d",
                copyPath.c_str(), platform::GetLastError());
  return copyPath;
}

// Sends the dump, dropping the kept copy once it is up, then the log under
// the dump's name ending in "log".
void UploadReport(CKEKernal_CrashLogWriter& writer, const std::string& strDumpPath,
                  const std::string& strDumpName, const std::string& strCopyPath) {
  if (CKEKernal_CrashUpload::SendFile(strDumpPath.c_str(), g_Settings.szUploadAddress,
                                      strDumpName.c_str())) {
    platform::RemoveFile(strCopyPath.c_str());
  } else {
    writer.Line(WL_ERROR, M_Logic, "Fail uploading DMP File: %s%s", g_Settings.szUploadAddress,
                strDumpName.c_str());
  }
  const std::string logName = strDumpName.substr(0, strDumpName.size() - 3) + "log";
  if (!SendLogFile(logName))
    writer.Line(WL_ERROR, M_Logic, "Fail uploading log File: %s%s", g_Settings.szUploadAddress,
                logName.c_str());
}

}  // namespace

void CKEKernal_CrashReporter::Install(const char* szProductTag, CrashCallback pfnCallback,
                                      const char* szSavePattern) {
  CopySetting(g_Settings.szProductTag, szProductTag);
  CopySetting(g_Settings.szSavePattern, szSavePattern);
  g_Settings.pfnCallback = pfnCallback;
  g_Settings.uStartTick = platform::GetTickCount();
  uint32_t none = 0;
  g_Settings.uMainThread.compare_exchange_strong(none, platform::GetCurrentThreadId());
  platform::SetUnhandledExceptionFilter(&CKEKernal_CrashReporter::OnFault);
  // No library loaded later may take the crash handling over.
  platform::LockUnhandledExceptionFilter();
}

void CKEKernal_CrashReporter::SetUploadAddress(const char* szAddress) {
  CopySetting(g_Settings.szUploadAddress, szAddress);
}

void CKEKernal_CrashReporter::SetMainThread(uint32_t uThreadId) {
  g_Settings.uMainThread.store(uThreadId);
}

void CKEKernal_CrashReporter::SetStepObserver(StepObserver pfnObserver) {
  g_Settings.pfnObserver.store(pfnObserver);
}

int CKEKernal_CrashReporter::OnFault(const platform::FaultInfo& info) {
  const char* tag = g_Settings.szProductTag;
  CKEKernal_CrashLogWriter writer;
  writer.Begin(kLogMutexWaitMs);

  SignalEvent(writer, "KORUClientCrashPID:%d");
  Observe("pid-event");

  const std::vector<platform::StackFrameInfo> frames =
      platform::DescribeFrames(info.frames, info.frameCount);
  const std::string version = RecordFault(writer, info, frames);

  if (g_Settings.pfnCallback) g_Settings.pfnCallback();

  platform::MachineMemory memory;
  const bool memoryKnown = CKEKernal_CrashRecord::WriteMachineState(writer, &memory);

  const bool mainThread = info.threadId == g_Settings.uMainThread.load();
  writer.Line(WL_WARNING, M_Kernel, mainThread ? "brisel：主线程宕机" : "brisel：线程宕机");

  platform::ShowMouseCursor();
  const platform::LocalTime now = platform::GetLocalTime();

  const char* message = "由于程序产成无法预知的错误，导致程序崩溃";
  const char* reason = "";
  if (memoryKnown && CKEKernal_CrashRecord::IsMemoryLow(memory)) {
    reason = "OutOfMemory";
    message = "由于内存不足，导致程序崩溃";
  }

  const std::string dumpName = CKEKernal_CrashRecord::BuildDumpName(
      now, tag, g_Settings.szField1, version, reason, g_Settings.szField2);
  const std::string dumpPath =
      CKEKernal_CrashRecord::ApplySavePattern(g_Settings.szSavePattern, dumpName);

  if (platform::ShowMessageBox(nullptr, message, tag, platform::Mb::kOk) == 0)
    return platform::kFaultContinueSearch;

  if (!WriteDumpFile(writer, info, frames, dumpPath))
    return GiveUpOnDump(writer, dumpName, dumpPath);
  Observe("dump-written");
  const std::string copyPath = KeepCopy(writer, dumpPath, dumpName);
  Observe("dump-copied");

  SignalEvent(writer, "KORUClientCrashDMPFile:%d");
  Observe("dump-event");

  UploadReport(writer, dumpPath, dumpName, copyPath);
  Observe("uploaded");

  Tell(writer, WL_MUST, "成功保存到 %s", dumpPath);

  if (mainThread) return platform::kFaultExecuteHandler;
  writer.ReleaseLogHeldBy(info.threadId);
  Observe("parking");
  platform::ParkFaultingThread();
}
