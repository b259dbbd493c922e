// Runs the crash probe (a program that installs the crash reporter as the
// tool does and faults on purpose) in a folder of its own and checks what a
// crash leaves behind: the order of the report's steps, the log record, the
// dump and its copy, the named events and how the process ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "KE_Kernal/misc/CKEKernal_MD5.h"
#include "support/TempFolder.h"
#include "platform/charset.h"
#include "platform/named_event.h"

namespace fs = std::filesystem;

namespace {

// This limits idle time only. Run adds 1000 ms for each poll that sees no output, so a probe
// silent through 120 such polls in total is killed, while one that keeps writing is not.
constexpr int kProbeTimeoutMs = 120000;

// Outcome of one probe run. exitCode is -1 unless the probe exited normally, and signal is 0
// unless a signal ended it. pid stays -1 when the pipe could not be made.
struct ProbeRun {
  pid_t pid = -1;
  bool timedOut = false;
  bool exited = false;
  int exitCode = -1;
  int signal = 0;
  std::string output;  // standard output and standard error, interleaved
};

// Returns regular files directly in folder whose extension equals extension exactly, in directory
// order. A missing folder gives an empty list.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(entry.path());
  return files;
}

// Every marker must appear, each after the one before it.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& markers) {
  // Each search starts just past the end of the previous marker, so one occurrence never satisfies
  // two markers. The ASSERT in this helper ends only the helper, and the calling test goes on.
  size_t from = 0;
  for (const std::string& marker : markers) {
    size_t at = output.find(marker, from);
    ASSERT_NE(std::string::npos, at) << "missing or out of order: " << marker << "\n" << output;
    from = at + marker.size();
  }
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search restarts one byte after each hit, so overlapping hits count: "aa" in "aaa" counts
  // 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string EventName(const char* prefix, pid_t pid) {
  // The pid is appended as decimal with no separator, e.g. "KORUClientCrashPID:" and pid 4321 give
  // "KORUClientCrashPID:4321".
  return std::string(prefix) + std::to_string(pid);
}

// Whether a watcher finds the event set; removes it either way.
bool TakeEvent(const char* prefix, pid_t pid) {
  const std::string name = EventName(prefix, pid);
  const bool set = platform::WaitNamedEvent(name.c_str(), 0);
  // The event is removed even when it was not set, so tests call this after runs only to clear
  // that pid's events.
  platform::RemoveNamedEvent(name.c_str());
  return set;
}

// Each test gets its own temporary folder holding a copy of the probe, update.xml and a save
// folder. Run starts the probe there, and the helpers read what it left.
class CrashProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path probe = fs::path(KORU_BINARY_DIR) / "koru_crash_probe";
    ASSERT_TRUE(fs::exists(probe)) << "build the koru_crash_probe target first";
    // A copy of its own, so update.xml sits in the executable's folder.
    fs::copy_file(probe, dir_ / "koru_crash_probe");
    std::ofstream(dir_ / "update.xml")
        << "<?xml version=\"1.0\"?>\n<update>\n  <client>\n    <version>1.0.0.1</version>\n"
           "  </client>\n</update>\n";
    // The save folder exists by default. The unsaved-dump test removes it so that creating the
    // dump fails.
    fs::create_directory(dir_ / "save");
  }

  void TearDown() override {
    // Kills and reaps the KORUClient process if StartGameClient started one, so it does not
    // outlive the test.
    if (clientPid_ > 0) {
      ::kill(clientPid_, SIGKILL);
      ::waitpid(clientPid_, nullptr, 0);
    }
  }

  // fileLimit: when not 0, no file of the probe may grow past that many
  // bytes, so the dump stops short and its writing fails as on a full disk
  // (SIGXFSZ, which would end the probe first, stays ignored across exec).
  ProbeRun Run(const std::vector<std::string>& args, rlim_t fileLimit = 0) {
    ProbeRun run;
    int fds[2];
    // Both ends close on exec. The dup2 copies on the standard streams do not carry the flag, so
    // only those two stay open in the probe, and the parent's read sees end of file once they
    // close.
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const std::string program = (dir_ / "koru_crash_probe").string();
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv wants non-const char pointers. These point into all, which stays alive in the child
    // until the exec.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    run.pid = ::fork();
    if (run.pid == 0) {
      // Exit codes 126 for a failed chdir and 127 for a failed exec let setup failures show in
      // run.exitCode.
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      ::dup2(fds[1], STDOUT_FILENO);
      ::dup2(fds[1], STDERR_FILENO);
      ::setenv("KORU_MSGBOX_ANSWER", "ignore", 1);
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG
      // (27 on Linux) instead of killing the probe. 27 is the number the file size case expects.
      if (fileLimit > 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are equal, so the probe cannot raise its own limit.
        struct rlimit limit = {fileLimit, fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    for (int waited = 0;;) {
      struct pollfd p = {fds[0], POLLIN, 0};
      int ready = ::poll(&p, 1, 1000);
      if (ready == 0) {
        waited += 1000;
        if (waited >= kProbeTimeoutMs) {
          run.timedOut = true;
          ::kill(run.pid, SIGKILL);
          break;
        }
        continue;
      }
      char buffer[8192];
      ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      // Zero means end of file, once every writer has closed. A read error ends the loop the same
      // way.
      if (n <= 0) break;
      run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    // A normal exit sets exited and exitCode, while a death by signal sets signal instead. So
    // exitCode 128 + SIGSEGV means the probe called exit itself with that code.
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
  }

  // A stand-in for the game client, so the process list has its line.
  void StartGameClient() {
    // A copy of sleep named KORUClient, run for 120 seconds, gives the process list a line with
    // that name and this pid. The first test looks for that line in the log.
    fs::copy_file("/bin/sleep", dir_ / "KORUClient");
    const std::string program = (dir_ / "KORUClient").string();
    clientPid_ = ::fork();
    if (clientPid_ == 0) {
      ::execl(program.c_str(), program.c_str(), "120", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until the exec is done the child still carries the test's name.
    for (int i = 0; i < 200; ++i) {
      std::error_code ignored;
      // Polls /proc/<pid>/exe every 10 ms, at most 200 times (about 2 s), until it names
      // KORUClient. On error read_symlink returns an empty path, so the wait goes on.
      if (fs::read_symlink("/proc/" + std::to_string(clientPid_) + "/exe", ignored).filename() ==
          "KORUClient")
        break;
      ::usleep(10000);
    }
  }

  std::string OnlyDumpName() {
    // Expects exactly one dump. With none it returns an empty name, so later checks fail instead
    // of indexing an empty list.
    std::vector<fs::path> dumps = FilesIn(dir_ / "save", ".dmp");
    EXPECT_EQ(1u, dumps.size());
    return dumps.empty() ? std::string() : dumps[0].filename().string();
  }

  std::string LogText() {
    std::vector<fs::path> logs = FilesIn(dir_ / "log", ".log");
    EXPECT_EQ(1u, logs.size());
    // The log file is read as GBK and converted to UTF-8 so it compares with the u8 markers.
    return logs.empty() ? std::string() : platform::GbkToUtf8(ReadTestFile(logs[0]));
  }

  TempFolder folder_{"crash"};
  // folder_ is declared before dir_, so it is built before dir_ reads its path.
  const fs::path dir_ = folder_.Path();
  pid_t clientPid_ = -1;
};

TEST_F(CrashProbeTest, MainThreadFaultReportsEveryStepInOrderAndEndsTheProcess) {
  // The client process starts before the probe, so its line is in the process list written into
  // the log.
  StartGameClient();
  ProbeRun run = Run({});
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_TRUE(run.exited) << run.output;
  // exited with code 128 + SIGSEGV (139) means the handler finished the report and ended the
  // process with that code. In the unsaved-dump cases, by contrast, the signal itself ends it.
  EXPECT_EQ(128 + SIGSEGV, run.exitCode);

  const std::string name = OnlyDumpName();
  // The name is the date and time, then the program name, then the version read from update.xml,
  // with double underscores around the version.
  EXPECT_TRUE(std::regex_match(
      name, std::regex(R"(\d{4}-\d{1,2}-\d{1,2}_\d{1,2}-\d{1,2}-\d{1,2}_KORUNetcheck__1\.0\.0\.1__\.dmp)")))
      << name;
  ExpectInOrder(run.output,
                {"[probe] step pid-event", "ErrorCode: SIGSEGV (11)", u8"brisel：主线程宕机",
                 u8"[KORUNetcheck] 由于程序产成无法预知的错误，导致程序崩溃",
                 "[probe] step dump-written", "[probe] step dump-copied",
                 "[probe] step dump-event", "Fail uploading DMP File: " + name,
                 u8"[KORUNetcheck] 成功保存到 save\\" + name});
  // Parking happens only for worker faults. No "survived" line may appear, because the fault must
  // end the process first.
  EXPECT_EQ(std::string::npos, run.output.find("[probe] step parking"));
  EXPECT_EQ(std::string::npos, run.output.find("survived"));

  EXPECT_TRUE(TakeEvent("KORUClientCrashPID:", run.pid));
  EXPECT_TRUE(TakeEvent("KORUClientCrashDMPFile:", run.pid));

  // The dump and its copy: the same file of our own format.
  const std::string dump = ReadTestFile(dir_ / "save" / name);
  EXPECT_EQ(dump, ReadTestFile(dir_ / "save" / "crash_log" / name));
  EXPECT_EQ(0u, dump.rfind("KORU crash dump 1\n", 0));
  for (const char* part : {"\nsignal 11 SIGSEGV\n", "\ncode 1 SEGV_MAPERR\n",
                           "\nfault access violation\n",
                           "\nfault-address 0x0000000000000000\n", "\n[registers]\n",
                           "\n[backtrace]\n#0 ", "ProbeFaultSegv", "\n[threads]\n", "\n[maps]\n"})
    EXPECT_NE(std::string::npos, dump.find(part)) << part;
  // The last "[end]\n" sits in the final 6 bytes, so the dump was written through to its end.
  EXPECT_EQ(dump.size() - 6, dump.rfind("[end]\n"));

  // The record in the log file, framed by asterisks.
  const std::string log = LogText();
  const std::string stars(80, '*');
  const std::string md5 =
      CKEKernal_MD5::HashFile((dir_ / "koru_crash_probe").string().c_str());
  // The hash of the copy the probe ran from, 32 hex characters, must appear in the record's MD5
  // line.
  ASSERT_EQ(32u, md5.size());
  ExpectInOrder(log, {stars, "ErrorCode: SIGSEGV (11)", "Address: 0x",
                      "Flags: SEGV_MAPERR (1), fault address 0x0000000000000000", "CallStack:",
                      "ProbeFaultSegv():[koru_crash_probe](File:", "main():[koru_crash_probe]",
                      stars, u8"PrintCallRecord 使用内存高峰: ",
                      u8"PrintCallRecord 当前使用内存: ", u8"PrintCallRecord 虚拟内存高峰: ",
                      u8"PrintCallRecord 虚拟内存: ", u8"基础信息:", "Last:",
                      "------- begin print record", u8"执行到这结束了 end print record\n\r\n",
                      u8"电脑已经运行了", u8"客户端已经运行了0天0小时0分钟",
                      u8"当前客户端版本: 1.0.0.1\r\n", u8"客户端MD5: " + md5 + "\r\n",
                      u8"[WL_MUST] [M_Kernel][进程数：", u8"[WL_WARNING] [M_Kernel]brisel：主线程宕机",
                      "[WL_ERROR] [M_Logic]Fail uploading DMP File: ",
                      u8"成功保存到 save\\" + name});
  EXPECT_NE(std::string::npos, log.find(u8"【进程：KORUClient】\t【ID：" +
                                        std::to_string(clientPid_) + u8"】\t【CPU占用："))
      << log;
  EXPECT_NE(std::string::npos,
            log.find(u8"[进程：koru_crash_probe]\t[ID：" + std::to_string(run.pid) + u8"]\t"));
}

TEST_F(CrashProbeTest, EachFatalSignalIsReportedAndEndsWithItsCode) {
  const struct {
    const char* fault;
    int signal;
    const char* errorCode;
    const char* kind;  // as the dump names the fault
  } kCases[] = {
      {"bus", SIGBUS, "ErrorCode: SIGBUS (7)", "misaligned access"},
      {"ill", SIGILL, "ErrorCode: SIGILL (4)", "illegal instruction"},
      {"fpe", SIGFPE, "ErrorCode: SIGFPE (8)", "integer divide by zero"},
      {"abort", SIGABRT, "ErrorCode: SIGABRT (6)", "abort"},
      // A stack overflow is reported from the alternate stack.
      {"stack", SIGSEGV, "ErrorCode: SIGSEGV (11)", "stack overflow"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fault);
    // The save folder is cleared for each case, so OnlyDumpName finds only this run's dump.
    fs::remove_all(dir_ / "save");
    fs::create_directory(dir_ / "save");
    ProbeRun run = Run({"--fault", c.fault});
    ASSERT_FALSE(run.timedOut) << run.output;
    // Each signal ends the probe with exit code 128 plus its number, e.g. 128 + 7 = 135 for
    // SIGBUS.
    EXPECT_EQ(128 + c.signal, run.exitCode) << run.output;
    const std::string name = OnlyDumpName();
    ExpectInOrder(run.output, {c.errorCode, u8"[KORUNetcheck] 成功保存到 save\\" + name});
    const std::string dump = ReadTestFile(dir_ / "save" / name);
    EXPECT_NE(std::string::npos, dump.find("\nsignal " + std::to_string(c.signal) + " "));
    EXPECT_NE(std::string::npos, dump.find(std::string("\nfault ") + c.kind + "\n"));
    // The results are not checked here; the calls only remove the events this run set.
    TakeEvent("KORUClientCrashPID:", run.pid);
    TakeEvent("KORUClientCrashDMPFile:", run.pid);
  }
}

TEST_F(CrashProbeTest, WorkerFaultParksTheWorkerAndTheMainThreadGoesOn) {
  // A worker that faults inside the log (holding its lock) must not leave the
  // main thread stuck at its next line.
  const std::vector<std::vector<std::string>> kCases = {{"--on", "worker"},
                                                        {"--on", "worker", "--hold-log-mutex"}};
  for (const auto& args : kCases) {
    // Names the case by its last argument, "worker" or "--hold-log-mutex".
    SCOPED_TRACE(args.back());
    fs::remove_all(dir_ / "save");
    // The log folder is cleared too, since LogText expects exactly one log.
    fs::remove_all(dir_ / "log");
    fs::create_directory(dir_ / "save");
    ProbeRun run = Run(args);
    ASSERT_FALSE(run.timedOut) << run.output;
    // Exit code 0 shows that the worker's fault did not end the process.
    EXPECT_EQ(0, run.exitCode) << run.output;
    const std::string name = OnlyDumpName();
    ExpectInOrder(run.output, {"[probe] step pid-event", "ErrorCode: SIGSEGV (11)",
                               u8"brisel：线程宕机", "[probe] step dump-written",
                               "[probe] step dump-copied", "[probe] step dump-event",
                               "Fail uploading DMP File: " + name,
                               u8"[KORUNetcheck] 成功保存到 save\\" + name, "[probe] step parking",
                               "probe main thread logs on", "[probe] main thread continues"});
    // The main-thread crash line must not appear for a worker fault.
    EXPECT_EQ(std::string::npos, run.output.find(u8"主线程宕机"));
    EXPECT_TRUE(fs::exists(dir_ / "save" / "crash_log" / name));
    ExpectInOrder(LogText(), {u8"brisel：线程宕机", u8"成功保存到 save\\" + name,
                              "[M_Logic]probe main thread logs on\r\n"});
    EXPECT_TRUE(TakeEvent("KORUClientCrashPID:", run.pid));
    EXPECT_TRUE(TakeEvent("KORUClientCrashDMPFile:", run.pid));
  }
}

// A dump that cannot be created (no save folder) or not written in full (a
// file size limit) is reported to the player, and the system ends the process.
TEST_F(CrashProbeTest, UnsavedDumpTellsThePlayerAndLeavesTheCrashToTheSystem) {
  const struct {
    const char* what;
    bool saveFolder;
    rlim_t fileLimit;
    const char* failure;
  } kCases[] = {
      {"no save folder", false, 0, u8"brisel：INVALID_HANDLE_VALUE GetLastError() = 2"},
      {"file size limit", true, 2048,
       u8"brisel：MiniDumpWriteDump失败 GetLastError() = 27"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "save");
    // Without a save folder the dump file cannot be created. ENOENT is 2 on Linux, the number the
    // first case expects.
    if (c.saveFolder) fs::create_directory(dir_ / "save");
    ProbeRun run = Run({}, c.fileLimit);
    ASSERT_FALSE(run.timedOut) << run.output;
    // Here the probe is killed by SIGSEGV instead of exiting, so exited is false.
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(SIGSEGV, run.signal) << run.output;
    ExpectInOrder(run.output, {"[probe] step pid-event", "ErrorCode: SIGSEGV (11)",
                               u8"[KORUNetcheck] 由于程序产成无法预知的错误，导致程序崩溃",
                               c.failure, u8"保存文件失败 save\\",
                               u8"[KORUNetcheck] 保存文件失败 save\\"});
    // The call record is written once more before the log is sent.
    EXPECT_EQ(2u, CountOf(run.output, u8"PrintCallRecord 使用内存高峰"));
    for (const char* absent : {"dump-written", "dump-event", u8"成功保存到"})
      EXPECT_EQ(std::string::npos, run.output.find(absent)) << absent;
    // No copy folder exists, and the PID event is set while the dump event is not.
    EXPECT_FALSE(fs::exists(dir_ / "save" / "crash_log"));
    EXPECT_TRUE(TakeEvent("KORUClientCrashPID:", run.pid));
    EXPECT_FALSE(TakeEvent("KORUClientCrashDMPFile:", run.pid));
  }
}

TEST_F(CrashProbeTest, ReplacingTheFilterLaterHasNoEffect) {
  ProbeRun run = Run({"--replace-filter"});
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(128 + SIGSEGV, run.exitCode);
  // Replacing the handler returned null and the replacement never ran, so the fault still went
  // through the installed report.
  EXPECT_NE(std::string::npos, run.output.find("[probe] replace returned null"));
  EXPECT_EQ(std::string::npos, run.output.find("replacement filter ran"));
  EXPECT_NE(std::string::npos, run.output.find(u8"[KORUNetcheck] 成功保存到 save\\"));
  TakeEvent("KORUClientCrashPID:", run.pid);
  TakeEvent("KORUClientCrashDMPFile:", run.pid);
}

TEST_F(CrashProbeTest, FaultInsideTheHandlerEndsTheProcessAtOnce) {
  ProbeRun run = Run({"--fault-in-callback"});
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(128 + SIGSEGV, run.exitCode);
  ExpectInOrder(run.output, {"ErrorCode: SIGSEGV (11)",
                             "a second fault inside the crash handler ends the process"});
  // ErrorCode appears once, so the second fault started no second report, and no dump was written.
  EXPECT_EQ(1u, CountOf(run.output, "ErrorCode:"));
  EXPECT_EQ(std::string::npos, run.output.find("dump-written"));
  EXPECT_TRUE(FilesIn(dir_ / "save", ".dmp").empty());
  TakeEvent("KORUClientCrashPID:", run.pid);
}

TEST_F(CrashProbeTest, FaultWhileHoldingTheLogMutexStillWritesTheRecord) {
  // The probe faults while holding the log's lock, yet the record still reaches the log file.
  ProbeRun run = Run({"--hold-log-mutex"});
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(128 + SIGSEGV, run.exitCode) << run.output;
  const std::string name = OnlyDumpName();
  ExpectInOrder(LogText(), {"ErrorCode: SIGSEGV (11)", "CallStack:", u8"客户端MD5: ",
                            u8"brisel：主线程宕机", u8"成功保存到 save\\" + name});
  TakeEvent("KORUClientCrashPID:", run.pid);
  TakeEvent("KORUClientCrashDMPFile:", run.pid);
}

TEST_F(CrashProbeTest, SuccessfulUploadSendsDumpAndLogAndDropsTheCopy) {
  fs::create_directory(dir_ / "up");
  // The upload target is a file URL to the up folder, ending in a slash.
  ProbeRun run = Run({"--upload", "file://" + (dir_ / "up").string() + "/"});
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(128 + SIGSEGV, run.exitCode);
  const std::string name = OnlyDumpName();
  EXPECT_EQ(std::string::npos, run.output.find("Fail uploading"));
  EXPECT_EQ(ReadTestFile(dir_ / "save" / name), ReadTestFile(dir_ / "up" / name));
  EXPECT_FALSE(fs::exists(dir_ / "save" / "crash_log" / name));
  // Swaps the "dmp" ending for "log", e.g. "x.dmp" gives "x.log", so the log is uploaded under the
  // dump's name.
  const std::string logName = name.substr(0, name.size() - 3) + "log";
  EXPECT_NE(std::string::npos, ReadTestFile(dir_ / "up" / logName).find("ErrorCode: SIGSEGV (11)"));
  TakeEvent("KORUClientCrashPID:", run.pid);
  TakeEvent("KORUClientCrashDMPFile:", run.pid);
}

}  // namespace
