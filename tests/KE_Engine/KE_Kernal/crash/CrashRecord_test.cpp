// The parts of a crash report that can be checked without a crash: names,
// texts, figures read from /proc, the digest, named events, the log writer
// that must never wait for a faulting thread, and the upload.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "KE_Kernal/crash/CKEKernal_CallRecord.h"
#include "KE_Kernal/crash/CKEKernal_CrashLogWriter.h"
#include "KE_Kernal/crash/CKEKernal_CrashRecord.h"
#include "KE_Kernal/crash/CKEKernal_CrashUpload.h"
#include "KE_Kernal/misc/CKEKernal_MD5.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/clock.h"
#include "platform/crash_handler.h"
#include "platform/named_event.h"
#include "platform/system_info.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Bytes in one megabyte, so memory figures below read as whole megabytes; for example, 8192 * kMb
// is 8192 MB.
constexpr uint64_t kMb = 1024ull * 1024ull;

// A fresh folder as the current directory for tests that write files.
class CurrentTempFolder : public TempFolder {
 public:
  // Enter() makes the fresh folder the current directory, so the relative names the tests write,
  // such as "update.xml" or "log", land inside it.
  CurrentTempFolder() : TempFolder("crashrec") { Enter(); }
  fs::path path() const { return Path(); }
};

// Date and time fields are printed without padding: month 12, day 4, hour 6, minute 58, second 0
// give "2026-12-4_6-58-0".
TEST(CrashDumpName, FollowsThePatternWithoutLeadingZeros) {
  const platform::LocalTime at = {2026, 12, 4, 6, 58, 0, 0};
  const std::string name =
      CKEKernal_CrashRecord::BuildDumpName(at, "KORUNetcheck", "", "1.0.0.1", "", "");
  // The parts are joined by '_' even when empty, so the empty third, fifth and sixth arguments
  // leave "__" around the version and one '_' before ".dmp".
  EXPECT_EQ("2026-12-4_6-58-0_KORUNetcheck__1.0.0.1__.dmp", name);
  EXPECT_EQ("save\\2026-12-4_6-58-0_KORUNetcheck__1.0.0.1__.dmp",
            CKEKernal_CrashRecord::ApplySavePattern("save\\%s", name));
  // Filling the fifth argument puts it between the version and the final underscore.
  EXPECT_EQ("2026-12-4_6-58-0_KORUNetcheck__1.0.0.1_OutOfMemory_.dmp",
            CKEKernal_CrashRecord::BuildDumpName(at, "KORUNetcheck", "", "1.0.0.1",
                                                 "OutOfMemory", ""));
}

TEST(CrashDumpName, AVersionFromTheFileCannotChangeThePath) {
  const platform::LocalTime at = {2026, 1, 2, 3, 4, 5, 0};
  const std::string name =
      CKEKernal_CrashRecord::BuildDumpName(at, "T", "", "../..\\x:y*?\"<>|\n", "", "");
  EXPECT_EQ("2026-1-2_3-4-5_T__.._.._x_y_________.dmp", name);
  EXPECT_EQ(std::string::npos, name.find('/'));
  // Any '%' other than the first "%s" stays as it stands.
  EXPECT_EQ("d%d\\n", CKEKernal_CrashRecord::ApplySavePattern("d%d\\%s", "n"));
}

// The folder is the text before the last '/' or '\', and a bare file name has none.
TEST(CrashDumpName, FolderOfAPath) {
  EXPECT_EQ("save", CKEKernal_CrashRecord::FolderOf("save\\a.dmp"));
  EXPECT_EQ("a/save", CKEKernal_CrashRecord::FolderOf("a/save\\a.dmp"));
  EXPECT_EQ("", CKEKernal_CrashRecord::FolderOf("a.dmp"));
  // "\x81\x5C" is one GBK character whose second byte looks like a
  // backslash and is not a separator.
  EXPECT_EQ("save", CKEKernal_CrashRecord::FolderOf("save\\\x81\x5C.dmp"));
}

// The first <version> in document order wins: the one inside <client>, not the later top-level
// "9". Unparsable XML, a file without the element and a missing file all give an empty text.
TEST(CrashRecordTexts, ClientVersionIsTheFirstVersionElement) {
  CurrentTempFolder folder;
  std::ofstream("update.xml") << "<update><files/><client><version>2.3.4.5</version></client>"
                                 "<version>9</version></update>";
  std::ofstream("bad.xml") << "<update><version>1";
  std::ofstream("none.xml") << "<update><build>1</build></update>";
  EXPECT_EQ("2.3.4.5", CKEKernal_CrashRecord::ReadClientVersion("update.xml"));
  EXPECT_EQ("", CKEKernal_CrashRecord::ReadClientVersion("bad.xml"));
  EXPECT_EQ("", CKEKernal_CrashRecord::ReadClientVersion("none.xml"));
  EXPECT_EQ("", CKEKernal_CrashRecord::ReadClientVersion("missing.xml"));
}

TEST(CrashRecordTexts, MachineAndProcessLines) {
  platform::MachineUsage usage;
  usage.cpuPercent = 37;
  usage.processes.resize(3);
  platform::MachineMemory memory;
  memory.physicalTotalBytes = 8192 * kMb;
  memory.physicalAvailableBytes = 2048 * kMb;
  memory.virtualTotalBytes = 10240 * kMb;
  memory.virtualAvailableBytes = 9216 * kMb;
  // Process count is the size of usage.processes. Physical use is (8192 - 2048) / 8192 = 75%, and
  // virtual use is (10240 - 9216) / 10240 = 10%.
  EXPECT_EQ(
      "[进程数：3] [CPU使用率：37%] [物理内存：75%, 6144 MB/8192 MB] "
      "[虚拟内存：10%, 1024 MB/10240 MB]",
      CKEKernal_CrashRecord::FormatMachineLine(usage, memory));

  // Only the game client, under its own name or its Windows name, stands out.
  const struct {
    const char* name;
    const char* line;
  } kProcesses[] = {
      {"KORUClient", "【进程：KORUClient】\t【ID：4321】\t【CPU占用：12%】\t【内存占用：204800 KB】"},
      {"KORUClient.exe",
       "【进程：KORUClient.exe】\t【ID：4321】\t【CPU占用：12%】\t【内存占用：204800 KB】"},
      {"KORUClient2", "[进程：KORUClient2]\t[ID：4321]\t[CPU占用：12%]\t[内存占用：204800 KB]"},
  };
  // The name must match exactly: "KORUClient2" gets plain square brackets, while the client names
  // get the full-width ones.
  for (const auto& c : kProcesses) {
    platform::ProcessUsage process;
    process.pid = 4321;
    process.cpuPercent = 12;
    process.memoryKb = 204800;
    process.name = c.name;
    EXPECT_EQ(c.line, CKEKernal_CrashRecord::FormatProcessLine(process));
  }
}

TEST(CrashRecordTexts, LowMemoryCountsWholeMegabytes) {
  const struct {
    uint64_t totalBytes;
    uint64_t availableBytes;
    bool low;
  } kCases[] = {
      {4096 * kMb, 199 * kMb, true},
      {4096 * kMb, 200 * kMb, false},
      {4096 * kMb, 200 * kMb - 1, false},  // used rounds down to 3896 MB: 200 left
      {4096 * kMb, 0, true},
      {150 * kMb, 150 * kMb, true},  // a small machine is always short
  };
  // The streamed byte count names the failing case in the test output.
  for (const auto& c : kCases) {
    platform::MachineMemory memory;
    memory.physicalTotalBytes = c.totalBytes;
    memory.physicalAvailableBytes = c.availableBytes;
    EXPECT_EQ(c.low, CKEKernal_CrashRecord::IsMemoryLow(memory)) << c.availableBytes;
  }
}

// Running time is given in milliseconds and truncated: 59999 ms is under one minute, so every part
// is zero.
TEST(CrashRecordTexts, RunningTimeInDaysHoursMinutes) {
  int d, h, m;
  CKEKernal_CrashRecord::SplitRunningTime(59999, &d, &h, &m);
  EXPECT_EQ(0, d + h + m);
  // 26 h 3 min 59 s splits into 1 day, 2 hours and 3 minutes, and the 59 seconds are dropped.
  CKEKernal_CrashRecord::SplitRunningTime(((26ull * 60 + 3) * 60 + 59) * 1000, &d, &h, &m);
  EXPECT_EQ(1, d);
  EXPECT_EQ(2, h);
  EXPECT_EQ(3, m);
}

// The record names a fault as the signal that brought it (the system code
// and detail of the Linux backend are the signal number and its si_code).
TEST(CrashRecordTexts, FaultDescription) {
  platform::FaultInfo info;
  info.kind = platform::FaultKind::kAccessViolation;
  info.systemCode = SIGSEGV;
  info.systemDetail = SEGV_MAPERR;
  info.faultAddressKnown = true;
  info.faultAddress = 0x10;
  info.instructionAddress = 0x401000;
  // The error code is the signal's name followed by its number.
  EXPECT_EQ("SIGSEGV (11)", CKEKernal_CrashRecord::FormatErrorCode(info));
  // The address is the instruction address, zero-padded to 16 hex digits.
  EXPECT_EQ("0x0000000000401000", CKEKernal_CrashRecord::FormatAddress(info));
  // The flags give the si_code name and number, plus the fault address when faultAddressKnown is
  // set.
  EXPECT_EQ("SEGV_MAPERR (1), fault address 0x0000000000000010",
            CKEKernal_CrashRecord::FormatFlags(info));
  info.kind = platform::FaultKind::kAbort;
  info.systemCode = SIGABRT;
  info.systemDetail = SI_TKILL;
  info.faultAddressKnown = false;
  info.senderProcessId = 77;
  EXPECT_EQ("SIGABRT (6)", CKEKernal_CrashRecord::FormatErrorCode(info));
  // Without a known fault address, the sender's process id is reported instead.
  EXPECT_EQ("SI_TKILL (-6), sent by process 77", CKEKernal_CrashRecord::FormatFlags(info));
  info.systemCode = 42;
  // A signal number without a name is written as "SIG" followed by the number.
  EXPECT_EQ("SIG42 (42)", CKEKernal_CrashRecord::FormatErrorCode(info));
  EXPECT_EQ("abort", std::string(platform::FaultKindName(info.kind)));
}

// Recording kMaxCalls + 5 calls drops the first five, so the oldest call kept is "call 5" and the
// last one is the newest.
TEST(CallRecord, KeepsTheLastCallsOldestFirst) {
  CKEKernal_CallRecord::Clear();
  EXPECT_EQ("", CKEKernal_CallRecord::GetLast());
  EXPECT_TRUE(CKEKernal_CallRecord::GetCalls().empty());
  const int total = CKEKernal_CallRecord::kMaxCalls + 5;
  for (int i = 0; i < total; ++i)
    CKEKernal_CallRecord::Record(("call " + std::to_string(i)).c_str());
  const std::vector<std::string> calls = CKEKernal_CallRecord::GetCalls();
  ASSERT_EQ(static_cast<size_t>(CKEKernal_CallRecord::kMaxCalls), calls.size());
  EXPECT_EQ("call 5", calls.front());
  EXPECT_EQ("call " + std::to_string(total - 1), calls.back());
  EXPECT_EQ(calls.back(), CKEKernal_CallRecord::GetLast());
  // Basic info longer than the buffer is cut to kMaxText - 1 characters.
  CKEKernal_CallRecord::SetBasicInfo(std::string(500, 'x').c_str());
  EXPECT_EQ(static_cast<size_t>(CKEKernal_CallRecord::kMaxText - 1),
            CKEKernal_CallRecord::GetBasicInfo().size());
  // The call record is static and shared, so it is cleared again to leave nothing behind for later
  // tests.
  CKEKernal_CallRecord::Clear();
}

TEST(MD5, KnownDigestsWholeAndInPieces) {
  const struct {
    const char* text;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // Each text is hashed whole and again one byte at a time. Both must give the same digest, so
  // Update has to carry partial 64-byte blocks across calls.
  for (const auto& c : kCases) {
    const std::string text = c.text;
    EXPECT_EQ(c.digest, CKEKernal_MD5::HashBytes(text.data(), text.size())) << c.text;
    CKEKernal_MD5 pieces;
    for (char ch : text) pieces.Update(&ch, 1);
    EXPECT_EQ(c.digest, pieces.FinalHex()) << c.text;
  }
  CurrentTempFolder folder;
  std::ofstream("f.bin", std::ios::binary) << "message digest";
  EXPECT_EQ("f96b697d7cb7938d525a2f31aaf161d0", CKEKernal_MD5::HashFile("f.bin"));
  // A file that cannot be opened gives an empty digest.
  EXPECT_EQ("", CKEKernal_MD5::HashFile("missing.bin"));
}

// The Linux name of a named event is a semaphore's path (the signalling and
// waiting themselves: tests/platform/named_event_test.cpp).
TEST(NamedEvent, LinuxNameIsASemaphorePath) {
  // The name gets a leading '/', and any '\' or '/' inside it becomes '_'.
  EXPECT_EQ("/KORUClientCrashPID:1234", platform::NamedEventHostName("KORUClientCrashPID:1234"));
  EXPECT_EQ("/Global_a_b", platform::NamedEventHostName("Global\\a/b"));
}

// Each line of /proc/self/maps starts with "start-end" in hex, and the address counts as mapped if
// it falls in [start, end) of any line.
bool IsMapped(uintptr_t address) {
  std::istringstream maps(platform::ReadProcFile("/proc/self/maps"));
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2 && address >= start &&
        address < end)
      return true;
  }
  return false;
}

// The alternate signal stack set up inside the thread must be mapped while the thread runs and
// unmapped after join. stackBase stays 0 if setup fails or the stack is disabled, which the ASSERT
// catches.
TEST(FaultStack, AThreadsSignalStackGoesWithTheThread) {
  uintptr_t stackBase = 0;
  std::thread([&stackBase] {
    if (!platform::PrepareThreadForFaults()) return;
    stack_t current;
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
      stackBase = reinterpret_cast<uintptr_t>(current.ss_sp);
    EXPECT_TRUE(IsMapped(stackBase));
  }).join();
  ASSERT_NE(0u, stackBase);
  EXPECT_FALSE(IsMapped(stackBase));
}

// The log of these tests writes into a folder of its own.
class CrashLogWriterTest : public ::testing::Test {
 protected:
  // folder_ is built before SetUp runs, so "log" is made in the temporary folder. The shared log
  // is closed first so it drops any file an earlier test left open, then it is configured again.
  void SetUp() override {
    fs::create_directory("log");
    log_.CloseFile();
    log_.Configure("CrashWriter");
  }
  // The file is closed here, before folder_ is destroyed along with the other members.
  void TearDown() override { log_.CloseFile(); }

  // Returns the first file found in "log", since these tests expect only one there, or an empty
  // text when the folder is empty.
  std::string LogText() {
    for (const auto& entry : fs::directory_iterator("log")) return ReadTestFile(entry.path());
    return std::string();
  }

  CurrentTempFolder folder_;
  // The log is a process-wide singleton, so its state carries from test to test unless SetUp
  // resets it.
  CKEKernal_Log& log_ = CKEKernal_Log::Get();
};

// The first Log call opens the file. This thread then holds the log mutex, so Begin sees its own
// thread as owner and writes directly instead of waiting on a lock it could never get.
TEST_F(CrashLogWriterTest, WritesAroundAMutexThisThreadHolds) {
  Log(WL_MUST, M_Logic, "opened");  // opens the file
  log_.GetMutex().lock();
  CKEKernal_CrashLogWriter writer;
  writer.Begin(30);
  EXPECT_TRUE(writer.IsDirect());
  writer.Line(WL_MUST, M_Kernel, "ErrorCode: %s", "SIGSEGV (11)");
  log_.GetMutex().unlock();
  const std::string text = LogText();
  // A line is written as "] [level] [module]text" and ends with "\r\n".
  EXPECT_NE(std::string::npos, text.find("] [WL_MUST] [M_Kernel]ErrorCode: SIGSEGV (11)\r\n"))
      << text;
}

// ReleaseLogHeldBy unlocks only when the given thread id is the owner. With self + 1 the mutex
// stays held, and try_lock fails even for the owning thread.
TEST_F(CrashLogWriterTest, GivesUpTheLogOnlyForTheThreadThatHoldsIt) {
  log_.GetMutex().lock();
  const uint32_t self = platform::GetCurrentThreadId();
  EXPECT_EQ(self, log_.GetMutex().OwnerThread());
  CKEKernal_CrashLogWriter writer;
  writer.Begin(30);
  ASSERT_TRUE(writer.IsDirect());
  writer.ReleaseLogHeldBy(self + 1);
  EXPECT_FALSE(log_.GetMutex().try_lock());
  writer.ReleaseLogHeldBy(self);
  ASSERT_TRUE(log_.GetMutex().try_lock());
  EXPECT_EQ(self, log_.GetMutex().OwnerThread());
  log_.GetMutex().unlock();
  // Unlocking resets the recorded owner to 0.
  EXPECT_EQ(0u, log_.GetMutex().OwnerThread());
}

// With the mutex free, the writer takes the ordinary locked path, and IsDirect reports false.
TEST_F(CrashLogWriterTest, UsesTheLogWhenTheMutexIsFree) {
  CKEKernal_CrashLogWriter writer;
  writer.Begin(30);
  EXPECT_FALSE(writer.IsDirect());
  writer.Line(WL_WARNING, M_Kernel, "brisel：线程宕机");
  EXPECT_NE(std::string::npos, LogText().find("] [WL_WARNING] [M_Kernel]brisel：线程宕机\r\n"));
}

TEST(CrashUpload, EmptyAddressFailsAndAFileAddressReceivesTheFile) {
  CurrentTempFolder folder;
  std::ofstream("dump.dmp", std::ios::binary) << "KORU crash dump 1\n";
  fs::create_directory("up");
  EXPECT_FALSE(CKEKernal_CrashUpload::SendFile("dump.dmp", "", "x.dmp"));
  const std::string address = "file://" + (folder.path() / "up").string() + "/";
  EXPECT_TRUE(CKEKernal_CrashUpload::SendFile("dump.dmp", address.c_str(), "x.dmp"));
  EXPECT_EQ("KORU crash dump 1\n", ReadTestFile(folder.path() / "up" / "x.dmp"));
  const std::string missing = "file://" + (folder.path() / "nowhere").string() + "/";
  EXPECT_FALSE(CKEKernal_CrashUpload::SendFile("dump.dmp", missing.c_str(), "x.dmp"));
  EXPECT_FALSE(CKEKernal_CrashUpload::SendFile("absent.dmp", address.c_str(), "y.dmp"));
}

}  // namespace
