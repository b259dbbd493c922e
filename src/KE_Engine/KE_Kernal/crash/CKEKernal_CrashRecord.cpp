/*
 * Builds each part of a crash report as text and sends it line by line through a
 * CKEKernal_CrashLogWriter, so whether a line goes through the log or around it is decided once by
 * that writer's Begin. WriteFaultRecord writes the fault, the stack and, through WriteCallRecord,
 * the recorded calls, then the running times and client facts. WriteMachineState measures memory
 * and processes and hands the memory back for IsMemoryLow. The remaining functions turn a time,
 * tag and version into a dump file name and path, and read the version from update.xml.
 */
#include "KE_Kernal/crash/CKEKernal_CrashRecord.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

#include "KE_Kernal/crash/CKEKernal_CallRecord.h"
#include "KE_Kernal/crash/CKEKernal_CrashLogWriter.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/charset.h"
#include "platform/file_system.h"

namespace {

constexpr uint64_t kMb = 1024ull * 1024ull;
constexpr size_t kMaxVersionInName = 64;

// Rounds to the nearest percent: 150 of 400 gives (15000 + 200) / 400 = 38. A zero whole, as with
// unread memory, gives 0.
int Percent(uint64_t part, uint64_t whole) {
  if (whole == 0) return 0;
  return static_cast<int>((part * 100 + whole / 2) / whole);
}

// Depth-first with each child checked before its descendants, so the first match in document order
// wins.
const TiXmlElement* FindElement(const TiXmlNode* node, const char* name) {
  for (const TiXmlElement* child = node->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    if (std::strcmp(child->Value(), name) == 0) return child;
    if (const TiXmlElement* inner = FindElement(child, name)) return inner;
  }
  return nullptr;
}

// Truncates: 1.9 MB shows as 1.
int ToMb(uint64_t bytes) { return static_cast<int>(bytes / kMb); }

}  // namespace

std::string CKEKernal_CrashRecord::FormatErrorCode(const platform::FaultInfo& info) {
  return platform::FaultCodeText(info);
}

std::string CKEKernal_CrashRecord::FormatAddress(const platform::FaultInfo& info) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx",
                static_cast<unsigned long long>(info.instructionAddress));
  return text;
}

std::string CKEKernal_CrashRecord::FormatFlags(const platform::FaultInfo& info) {
  char text[160];
  const int n = std::snprintf(text, sizeof text, "%s", platform::FaultDetailText(info).c_str());
  // When the detail alone fills the buffer, nothing more is appended.
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) return text;
  // A known fault address is shown in preference to the sending process; a sender id of 0 adds
  // nothing.
  if (info.faultAddressKnown) {
    std::snprintf(text + n, sizeof text - n, ", fault address 0x%016llx",
                  static_cast<unsigned long long>(info.faultAddress));
  } else if (info.senderProcessId != 0) {
    std::snprintf(text + n, sizeof text - n, ", sent by process %u", info.senderProcessId);
  }
  return text;
}

void CKEKernal_CrashRecord::SplitRunningTime(uint64_t uMs, int* pDays, int* pHours,
                                             int* pMinutes) {
  // Seconds are dropped: 90061000 ms is 1501 minutes, giving 1 day, 1 hour and 1 minute.
  const uint64_t minutes = uMs / 60000;
  *pDays = static_cast<int>(minutes / (24 * 60));
  *pHours = static_cast<int>(minutes / 60 % 24);
  *pMinutes = static_cast<int>(minutes % 60);
}

void CKEKernal_CrashRecord::WriteCallRecord(CKEKernal_CrashLogWriter& writer) {
  platform::ProcessMemoryFigures memory;
  platform::GetProcessMemoryFigures(&memory);
  writer.Line(WL_MUST, M_Kernel, "PrintCallRecord 使用内存高峰: %d MB", ToMb(memory.peakWorkingSetBytes));
  writer.Line(WL_MUST, M_Kernel, "PrintCallRecord 当前使用内存: %d MB", ToMb(memory.workingSetBytes));
  writer.Line(WL_MUST, M_Kernel, "PrintCallRecord 虚拟内存高峰: %d MB", ToMb(memory.peakPagefileBytes));
  writer.Line(WL_MUST, M_Kernel, "PrintCallRecord 虚拟内存: %d MB", ToMb(memory.pagefileBytes));
  writer.Line(WL_MUST, M_Kernel, "基础信息:%s", CKEKernal_CallRecord::GetBasicInfo().c_str());
  writer.Line(WL_MUST, M_Kernel, "Last:%s", CKEKernal_CallRecord::GetLast().c_str());
  writer.Line(WL_MUST, M_Kernel, "------- begin print record");
  // Oldest first and numbered from 1, so the highest number is the call just before the one shown
  // as Last.
  const std::vector<std::string> calls = CKEKernal_CallRecord::GetCalls();
  for (size_t i = 0; i < calls.size(); ++i)
    writer.Line(WL_MUST, M_Kernel, "%zu: %s", i + 1, calls[i].c_str());
  writer.Line(WL_MUST, M_Kernel, "执行到这结束了 end print record\n");
}

void CKEKernal_CrashRecord::WriteFaultRecord(CKEKernal_CrashLogWriter& writer,
                                             const platform::FaultInfo& info,
                                             const std::vector<platform::StackFrameInfo>& frames,
                                             uint32_t uStartTick, const std::string& strVersion,
                                             const std::string& strMd5) {
  const std::string stars(80, '*');
  writer.Line(WL_MUST, M_Kernel, "%s", stars.c_str());
  writer.Line(WL_MUST, M_Kernel, "ErrorCode: %s", FormatErrorCode(info).c_str());
  writer.Line(WL_MUST, M_Kernel, "Address: %s", FormatAddress(info).c_str());
  writer.Line(WL_MUST, M_Kernel, "Flags: %s", FormatFlags(info).c_str());
  writer.Line(WL_MUST, M_Kernel, "CallStack:");
  for (const platform::StackFrameInfo& frame : frames) {
    // Symbol and file names come from the host in UTF-8; the log is GBK.
    writer.Line(WL_MUST, M_Kernel, "%s():[%s](File:%s @Line %s)",
                platform::Utf8ToGbk(frame.function).c_str(),
                platform::Utf8ToGbk(frame.module).c_str(),
                platform::Utf8ToGbk(frame.file).c_str(), frame.line.c_str());
  }
  writer.Line(WL_MUST, M_Kernel, "%s", stars.c_str());

  WriteCallRecord(writer);

  int days, hours, minutes;
  // Machine uptime, measured apart from the client's own run.
  SplitRunningTime(platform::GetSystemUptimeMs(), &days, &hours, &minutes);
  writer.Line(WL_MUST, M_Kernel, "电脑已经运行了%d天%d小时%d分钟", days, hours, minutes);
  // The client's time is the 32-bit tick difference since Install, so it is counted modulo 2^32
  // ms.
  SplitRunningTime(static_cast<uint32_t>(platform::GetTickCount() - uStartTick), &days, &hours,
                   &minutes);
  writer.Line(WL_MUST, M_Kernel, "客户端已经运行了%d天%d小时%d分钟", days, hours, minutes);
  writer.Line(WL_MUST, M_Kernel, "当前客户端版本: %s", strVersion.c_str());
  writer.Line(WL_MUST, M_Kernel, "客户端MD5: %s", strMd5.c_str());
}

std::string CKEKernal_CrashRecord::FormatMachineLine(const platform::MachineUsage& usage,
                                                     const platform::MachineMemory& memory) {
  // Used is total minus available for each kind of memory.
  const uint64_t physicalUsed = memory.physicalTotalBytes - memory.physicalAvailableBytes;
  const uint64_t virtualUsed = memory.virtualTotalBytes - memory.virtualAvailableBytes;
  char text[512];
  std::snprintf(text, sizeof text,
                "[进程数：%d] [CPU使用率：%d%%] [物理内存：%d%%, %llu MB/%llu MB] "
                "[虚拟内存：%d%%, %llu MB/%llu MB]",
                static_cast<int>(usage.processes.size()), usage.cpuPercent,
                Percent(physicalUsed, memory.physicalTotalBytes),
                static_cast<unsigned long long>(physicalUsed / kMb),
                static_cast<unsigned long long>(memory.physicalTotalBytes / kMb),
                Percent(virtualUsed, memory.virtualTotalBytes),
                static_cast<unsigned long long>(virtualUsed / kMb),
                static_cast<unsigned long long>(memory.virtualTotalBytes / kMb));
  return text;
}

std::string CKEKernal_CrashRecord::FormatProcessLine(const platform::ProcessUsage& process) {
  // Lines of the game client use full-width brackets; every other process uses plain ones.
  const bool gameClient =
      process.name == kGameClientName || process.name == kGameClientWindowsName;
  char text[512];
  std::snprintf(text, sizeof text,
                gameClient ? "【进程：%s】\t【ID：%d】\t【CPU占用：%d%%】\t【内存占用：%llu KB】"
                           : "[进程：%s]\t[ID：%d]\t[CPU占用：%d%%]\t[内存占用：%llu KB]",
                process.name.c_str(), static_cast<int>(process.pid), process.cpuPercent,
                static_cast<unsigned long long>(process.memoryKb));
  return text;
}

bool CKEKernal_CrashRecord::WriteMachineState(CKEKernal_CrashLogWriter& writer,
                                              platform::MachineMemory* pMemory) {
  platform::MachineMemory memory;
  const bool memoryKnown = platform::GetMachineMemory(&memory);
  platform::MachineUsage usage;
  // A fifth of a second is enough to see who keeps the processors busy.
  const bool listed = platform::SampleMachineUsage(200, &usage);
  // Written whether or not the memory or the process list could be read.
  writer.Line(WL_MUST, M_Kernel, "%s", FormatMachineLine(usage, memory).c_str());
  if (!listed) {
    writer.Line(WL_MUST, M_Kernel, "获取访问进程权限失败，无法访问进程信息");
  } else {
    for (const platform::ProcessUsage& process : usage.processes)
      writer.Line(WL_MUST, M_Kernel, "%s", FormatProcessLine(process).c_str());
  }
  // The caller gets the figures even when they could not be read; the return value tells which.
  if (pMemory) *pMemory = memory;
  return memoryKnown;
}

bool CKEKernal_CrashRecord::IsMemoryLow(const platform::MachineMemory& memory) {
  // Each figure is truncated to whole MB first: total 8192 MB with 150 MB available gives used
  // 8042, and 8192 < 8242 counts as low.
  const uint64_t totalMb = memory.physicalTotalBytes / kMb;
  const uint64_t usedMb = (memory.physicalTotalBytes - memory.physicalAvailableBytes) / kMb;
  return totalMb < usedMb + kLowMemoryMb;
}

std::string CKEKernal_CrashRecord::BuildDumpName(const platform::LocalTime& now,
                                                 const char* szTag, const char* szField1,
                                                 const std::string& strVersion,
                                                 const char* szReason, const char* szField2) {
  // The version is cut to 64 bytes before characters are replaced.
  std::string version = strVersion.substr(0, kMaxVersionInName);
  for (char& c : version) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Control bytes and the characters Windows forbids in file names become '_'; every other byte
    // is kept.
    if (u < 0x20 || std::strchr("\\/:*?\"<>|", c)) c = '_';
  }
  char name[1024];
  // Date fields are not zero-padded, and a null field leaves two underscores side by side.
  std::snprintf(name, sizeof name, "%d-%d-%d_%d-%d-%d_%s_%s_%s_%s_%s.dmp", now.year, now.month,
                now.day, now.hour, now.minute, now.second, szTag ? szTag : "",
                szField1 ? szField1 : "", version.c_str(), szReason ? szReason : "",
                szField2 ? szField2 : "");
  return name;
}

std::string CKEKernal_CrashRecord::ApplySavePattern(const char* szPattern,
                                                    const std::string& strName) {
  std::string pattern = szPattern ? szPattern : "";
  // Only the first "%s" is replaced; a pattern without one has the name appended, so "save\\"
  // becomes "save\\<name>".
  const size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern + strName;
  return pattern.substr(0, at) + strName + pattern.substr(at + 2);
}

std::string CKEKernal_CrashRecord::FolderOf(const std::string& strPath) {
  // Scanned byte by byte as GBK, where '\' may be a second byte of a character.
  size_t cut = std::string::npos;
  for (size_t i = 0; i < strPath.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(strPath[i]);
    // A lead byte with a byte after it skips that byte; a lead byte at the very end counts as a
    // single byte.
    if (c >= 0x81 && c <= 0xFE && i + 1 < strPath.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  // Cut at the last separator: "save\\x.dmp" gives "save", while "x.dmp" and "\\x.dmp" both give
  // an empty folder.
  return cut == std::string::npos ? std::string() : strPath.substr(0, cut);
}

std::string CKEKernal_CrashRecord::ReadClientVersion(const char* szUpdateXmlPath) {
  FILE* file = platform::OpenFile(szUpdateXmlPath, "rb");
  if (!file) return std::string();
  TiXmlDocument document;
  const bool loaded = document.LoadFile(file);
  // Closed right after loading, whether the parse succeeded or not.
  std::fclose(file);
  if (!loaded) return std::string();
  const TiXmlElement* version = FindElement(&document, "version");
  // An element with no text gives an empty version, the same as a missing one.
  const char* text = version ? version->GetText() : nullptr;
  return text ? text : "";
}
