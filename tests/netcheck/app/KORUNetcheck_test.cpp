// Runs the real executable headless on temporary client folders and checks
// what the player and the log see: the boxes (echoed to standard error in
// UTF-8), the log lines (GBK in the file) and the exit code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <utime.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "platform/charset.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBox = u8"[KORU网络检测器] ";
const std::string kLauncherBox =
    kBox + u8"请由登录器Zudorizaz.exe进入游戏，在游戏登陆界面中点击右下角\"网络测试\"按钮运行本工具。\n";
const std::string kGoodIni =
    "[netcheck]\nDomain=127.0.0.1\nPage=/netcheck/report.asp\nPort=18081\nUploadLimitMs=180000\n";
const std::vector<std::string> kArgs = {"koru_player", u8"一区", "127.0.0.1", u8"电信大区"};

std::string ReadAll(const fs::path& path) { return ReadTestFile(path.string()); }
void WriteAll(const fs::path& path, const std::string& bytes) { WriteTestFile(path.string(), bytes); }

// A client folder in /tmp: the executable under a chosen name and, when
// asked, a data folder with the sample tables (converted to GBK as the
// client folder ships them), a log folder and a netcheck.ini.
class ClientFolder {
 public:
  ClientFolder() : folder_("client"), dir_(folder_.Path()) {}

  void AddExecutable(const std::string& name) {
    fs::copy_file(fs::path(KORU_BINARY_DIR) / "KORUNetcheck", dir_ / name,
                  fs::copy_options::overwrite_existing);
  }

  void AddData(const std::string& iniUtf8) {
    fs::create_directories(dir_ / "data" / "log");
    const fs::path config = fs::path(KORU_SOURCE_DIR) / "assets" / "data" / "config";
    if (fs::exists(config)) {
      for (const auto& entry : fs::recursive_directory_iterator(config)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = dir_ / "data" / "config" / fs::relative(entry.path(), config);
        fs::create_directories(target.parent_path());
        WriteAll(target, platform::Utf8ToGbk(ReadAll(entry.path())));
      }
    }
    if (!iniUtf8.empty()) WriteAll(dir_ / "data" / "netcheck.ini", platform::Utf8ToGbk(iniUtf8));
  }

  // Starts the executable from the client folder; its standard error goes to
  // a file of its own.
  // extraPath: a folder searched for programs before the usual ones.
  pid_t Start(const std::string& exe, const std::vector<std::string>& args,
              const std::string& errName, const std::string& extraPath = "") {
    const std::string errPath = (dir_ / errName).string();
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int out = open("/dev/null", O_WRONLY);
      dup2(err, 2);
      dup2(out, 1);
      setenv("KORU_MSGBOX_ANSWER", answer_.c_str(), 1);
      if (display_.empty()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
      } else {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        setenv("DISPLAY", display_.c_str(), 1);
      }
      if (!extraPath.empty()) {
        const char* path = getenv("PATH");
        setenv("PATH", (extraPath + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
      }
      std::vector<std::string> all{"./" + exe};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // The exit code, or -1 (after killing it) when it did not end in time.
  static int Wait(pid_t pid, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int Run(const std::string& exe, const std::vector<std::string>& args) {
    return Wait(Start(exe, args, "stderr.txt"));
  }

  std::string Stderr(const std::string& name = "stderr.txt") const {
    return ReadAll(dir_ / name);
  }

  // Every log file of data/log, GBK as written.
  std::string Log() const {
    std::string all;
    const fs::path logDir = dir_ / "data" / "log";
    if (!fs::exists(logDir)) return all;
    for (const auto& entry : fs::directory_iterator(logDir)) all += ReadAll(entry.path());
    return all;
  }

  // Waits until the log holds the text; false on time-out or when the
  // process ended first (it is reaped then).
  bool WaitForLog(pid_t pid, const std::string& gbkText, int timeoutMs = 20000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (Log().find(gbkText) != std::string::npos) return true;
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) != 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  const fs::path& Dir() const { return dir_; }
  // The button every box of the tool is answered with (ok by default).
  void SetBoxAnswer(const std::string& answer) { answer_ = answer; }
  // Runs on the desktop display named, instead of headless.
  void UseDisplay(const std::string& display) { display_ = display; }

 private:
  TempFolder folder_;
  fs::path dir_;
  std::string answer_ = "ok";
  std::string display_;
};

// Renamed copies keep these tests clear of the single-instance guard, which
// looks for the executable's own name.
const char kTestExe[] = "KORUNetcheck_itest";

// The test runner may run these tests in parallel processes; a copy under the
// tool's own name would make the guard refuse the copies of the others, so
// the tests take turns through a lock file.
class KORUNetcheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lock_ = open("/tmp/koru_netcheck_itest.lock", O_RDWR | O_CREAT, 0666);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(0, flock(lock_, LOCK_EX));
  }
  void TearDown() override {
    if (lock_ >= 0) close(lock_);  // releases the lock
  }
  int lock_ = -1;
};

const std::string kGuardBox = kBox + u8"您已经开启了KORU网络检测器了，请不要重复运行！\n";

// Skips a test whose copy met the single-instance guard because a copy named
// KORUNetcheck runs elsewhere on this machine.
#define SKIP_IF_GUARDED(client, errName)                          \
  if (client.Stderr(errName) == kGuardBox)                         \
    GTEST_SKIP() << "another KORUNetcheck runs on this machine";

// Starts a copy that must come up; skips the test when another copy named
// KORUNetcheck elsewhere on this machine makes the guard refuse it.
#define START_RUNNING(client, exe, errName, pid)                                    \
  const pid_t pid = client.Start(exe, kArgs, errName);                              \
  if (!client.WaitForLog(pid, "Init KORUNetcheck：应用程序初始化结束---")) {             \
    kill(pid, SIGKILL);                                                             \
    ClientFolder::Wait(pid);                                                        \
    SKIP_IF_GUARDED(client, errName)                                                \
    FAIL() << client.Stderr(errName);                                               \
  }

TEST_F(KORUNetcheckTest, RefusalsShowTheirBoxAndEndWithZero) {
  struct Case {
    const char* name;
    std::string ini;
    std::vector<std::string> args;
    std::string box;
    std::string logLine;  // narrow literal: GBK as in the file
  };
  const std::string unresolvable = std::string(70, 'x') + ".invalid";
  const Case cases[] = {
      {"no arguments, Client missing", kGoodIni, {}, kLauncherBox, "[WL_ERROR] [M_Logic]要求用客户端启动！！\r\n"},
      {"no arguments, no ini", "", {}, kLauncherBox, "要求用客户端启动！！"},
      {"developer mode, ServerIP a word", "[netcheck]\nClient=0\nServerIP=abc\n", {},
       kLauncherBox, "[WL_ERROR] [M_Logic]服务器ip[abc]配错了，错误码0\r\n"},
      {"launcher mode, segment with trailing text", kGoodIni,
       {"p", "s", "10.0.0.1 x", "g"}, kLauncherBox, "服务器ip[10.0.0.1 x]配错了，错误码0"},
      {"domain unresolvable", "[netcheck]\nDomain=" + unresolvable + "\nPage=/p\n", kArgs,
       kBox + u8"无法获得平台ip，错误码:11001。请联系客服！\n",
       "[WL_ERROR] [M_Logic]无法获得平台ip，错误码11001\r\n"},
      {"page missing", "[netcheck]\nDomain=127.0.0.1\n", kArgs,
       kBox + u8"找不到平台服务器页面，请联系客服！\n",
       "[WL_ERROR] [M_Logic]找不到平台服务器页面！！\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFolder client;
    client.AddExecutable(kTestExe);
    client.AddData(c.ini);
    EXPECT_EQ(0, client.Run(kTestExe, c.args));
    SKIP_IF_GUARDED(client, "stderr.txt");
    EXPECT_EQ(c.box, client.Stderr());
    EXPECT_NE(std::string::npos, client.Log().find(c.logLine)) << platform::GbkToUtf8(client.Log());
    EXPECT_EQ(std::string::npos, client.Log().find("开始启动---"));
  }
}

// A refusal ends the tool within milliseconds of its start, while the
// transfer library may still be loading on its worker thread; ending then
// must wait for that load rather than run the library's exit handlers beside
// it (which corrupted the heap in about one start of twenty).
TEST_F(KORUNetcheckTest, RefusalsRightAfterTheStartEndCleanlyEveryTime) {
  ClientFolder client;
  client.AddExecutable(kTestExe);
  client.AddData(kGoodIni);
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(0, client.Run(kTestExe, {})) << client.Stderr();
    SKIP_IF_GUARDED(client, "stderr.txt");
    ASSERT_EQ(kLauncherBox, client.Stderr());
  }
}

TEST_F(KORUNetcheckTest, WithoutDataFolderTheLogAndTheLauncherBoxesShow) {
  ClientFolder client;
  client.AddExecutable(kTestExe);
  EXPECT_EQ(0, client.Run(kTestExe, {}));
  SKIP_IF_GUARDED(client, "stderr.txt");
  const std::string err = client.Stderr();
  EXPECT_EQ(0u, err.find(u8"[提示] 日志模块打开文件失败 .\\log\\NetCheck_")) << err;
  EXPECT_NE(std::string::npos, err.find(kLauncherBox)) << err;
}

// With no desktop display to reach the tool cannot show its window: it says
// so and ends, instead of running its check unseen with nothing to close.
TEST_F(KORUNetcheckTest, WithoutADisplayTheToolSaysItCannotStart) {
  ClientFolder client;
  client.AddExecutable(kTestExe);
  client.AddData(kGoodIni);
  client.UseDisplay("unix:9999");  // a local socket nothing listens on
  EXPECT_EQ(0, client.Run(kTestExe, kArgs));
  SKIP_IF_GUARDED(client, "stderr.txt");
  const std::string err = client.Stderr();
  const std::string box = kBox + u8"程序初始化出错！\n";
  ASSERT_GE(err.size(), box.size()) << err;
  EXPECT_EQ(box, err.substr(err.size() - box.size())) << err;
  const std::string log = platform::GbkToUtf8(client.Log());
  EXPECT_NE(std::string::npos, log.find(u8"Init KORUNetcheck：无法创建主窗口---")) << log;
  EXPECT_EQ(std::string::npos, log.find(u8"开始执行批处理命令")) << log;
}

TEST_F(KORUNetcheckTest, RunsHeadlessAndASignalClosesItNormally) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    ClientFolder client;
    client.AddExecutable(kTestExe);
    client.AddData(kGoodIni);
    START_RUNNING(client, kTestExe, "stderr.txt", pid);
    kill(pid, sig);
    EXPECT_EQ(0, ClientFolder::Wait(pid));
    EXPECT_EQ(std::string::npos, client.Stderr().find(kBox)) << client.Stderr();

    const std::string log = client.Log();
    const char* ordered[] = {
        "[WL_MUST] [M_Logic]从客户端传过来的，用户名[koru_player]，服务器名[一区]，服务器网段[127.0.0.1]，大区名称[电信大区]\r\n",
        "[WL_MUST] [M_Logic]Init KORUNetcheck：开始启动---\r\n",
        "[WL_MUST] [M_Logic]Init KORUNetcheck：开始执行应用程序初始化---\r\n",
        "[WL_MUST] [M_Logic]Init KORUNetcheck：创建主窗口---\r\n",
        "[WL_MUST] [M_Logic]Init KORUNetcheck：应用程序初始化结束---\r\n",
    };
    size_t at = 0;
    for (const char* line : ordered) {
      const size_t found = log.find(line, at);
      ASSERT_NE(std::string::npos, found) << platform::GbkToUtf8(line);
      at = found;
    }
  }
}

// Bytes no tool file holds: a fixed generator, so a case is the same each run.
std::string RandomBytes(size_t uSize, uint32_t uSeed) {
  std::string bytes(uSize, '\0');
  for (char& c : bytes) {
    uSeed ^= uSeed << 13;
    uSeed ^= uSeed >> 17;
    uSeed ^= uSeed << 5;
    c = static_cast<char>(uSeed >> 24);
  }
  return bytes;
}

// Damaged interface files (a layout index, a layout or a font that is there
// but cannot be used) would leave a blank window while the check ran unseen:
// the tool says so in its box and ends by its quit path without a check.
TEST_F(KORUNetcheckTest, DamagedInterfaceFilesShowTheBoxAndStartNoCheck) {
  const fs::path assembled = fs::path(KORU_BINARY_DIR) / "client" / "data";
  if (!fs::exists(assembled / "interface" / "netchkroot.auf"))
    GTEST_SKIP() << "no assembled client folder (scripts/assemble-client)";
  const std::string kTableText =
      u8"网络检测助手的界面文件已损坏，无法显示检测窗口。请重新安装游戏客户端后再运行本工具。";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // under data/, written last
    bool bEmptyStringTable;  // the built-in text stands in for the table's
  };
  const Case cases[] = {
      {"random layout index", {{"interface/netchkroot.auf", RandomBytes(4096, 7)}}, false},
      {"empty layout index", {{"interface/netchkroot.auf", ""}}, false},
      {"random main window layout",
       {{"interface/netchkroot.NetChkMainWnd.auc", RandomBytes(2048, 11)}}, false},
      {"random fonts",
       {{"resource/simhei.ttf", RandomBytes(65536, 13)}, {"resource/simkai.ttf", RandomBytes(65536, 17)}},
       false},
      {"random layout index and no texts", {{"interface/netchkroot.auf", RandomBytes(4096, 19)}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientFolder client;
    client.AddExecutable(kTestExe);
    client.AddData(kGoodIni);
    for (const char* szFolder : {"interface", "resource"})
      fs::copy(assembled / szFolder, client.Dir() / "data" / szFolder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (c.bEmptyStringTable) WriteAll(client.Dir() / "data/config/sys/NetChk_string_def.csv", "name,msg\n");
    for (const auto& file : c.files) WriteAll(client.Dir() / "data" / file.first, file.second);
    // A layout file cut short raises the layout reader's kernel box first;
    // ignored, the tool goes on to tell the player.
    client.SetBoxAnswer("ignore");
    EXPECT_EQ(0, client.Run(kTestExe, kArgs));
    SKIP_IF_GUARDED(client, "stderr.txt");
    const std::string err = client.Stderr();
    const std::string box = kBox + kTableText + "\n";
    ASSERT_GE(err.size(), box.size()) << err;
    EXPECT_EQ(box, err.substr(err.size() - box.size())) << err;
    EXPECT_EQ(err.find("[KEKernal MessageBox]"), err.rfind("[KEKernal MessageBox]")) << err;
    const std::string log = client.Log();
    EXPECT_NE(std::string::npos, log.find("界面文件已损坏，不开始检测")) << platform::GbkToUtf8(log);
    EXPECT_EQ(std::string::npos, log.find("Init KORUNetcheck：应用程序初始化结束---"));
    EXPECT_FALSE(fs::exists(client.Dir() / "data" / "KORUNchk0.bat"));
  }
}

// A process id still running (not ended, not a zombie waiting to be reaped).
bool IsRunning(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
         stat[close + 2] != 'X';
}

// The pid a file holds once it is written, 0 when it is not there in time.
pid_t WaitForPidFile(const fs::path& path, int timeoutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    const std::string text = ReadAll(path);
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::atoi(text.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// The check runs a command that starts a process in a session of its own and
// waits; whichever termination signal ends the tool, it leaves by its quit
// path and no process it started, nor that one, survives it.
TEST_F(KORUNetcheckTest, ATerminationSignalEndsEveryDescendant) {
  const char kScript[] =
      "#!/bin/sh\n"
      "here=$(dirname \"$0\")\n"
      "setsid sh -c \"echo \\$\\$ > '$here/grandchild.pid'; exec sleep 300\" </dev/null >/dev/null 2>&1 &\n"
      "echo $$ > \"$here/child.pid\"\n"
      "exec sleep 300\n";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    ClientFolder client;
    client.AddExecutable(kTestExe);
    client.AddData(kGoodIni);
    const fs::path bin = client.Dir() / "bin";
    fs::create_directories(bin);
    WriteAll(bin / "koru_leave_orphan", kScript);
    fs::permissions(bin / "koru_leave_orphan", fs::perms::owner_all);
    // The command passes the rules as any command of the table must.
    const fs::path sys = client.Dir() / "data" / "config" / "sys";
    WriteAll(sys / "NetChkCommandRule.csv",
             ReadAll(sys / "NetChkCommandRule.csv") + "\nkoru_leave_orphan,,,none,0,test\n");
    WriteAll(sys / "NetChkOption.csv",
             platform::Utf8ToGbk(u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
                                 u8"127.0.0,本机机房.txt,1,koru_leave_orphan,留下进程\n"));

    const pid_t pid = client.Start(kTestExe, kArgs, "stderr.txt", bin.string());
    const pid_t grandchild = WaitForPidFile(bin / "grandchild.pid");
    const pid_t child = WaitForPidFile(bin / "child.pid");
    if (grandchild == 0 || child == 0) {
      kill(pid, SIGKILL);
      ClientFolder::Wait(pid);
      SKIP_IF_GUARDED(client, "stderr.txt");
      FAIL() << client.Stderr() << platform::GbkToUtf8(client.Log());
    }
    ASSERT_TRUE(IsRunning(grandchild));
    ASSERT_NE(getsid(pid), getsid(grandchild));

    kill(pid, sig);
    EXPECT_EQ(0, ClientFolder::Wait(pid)) << client.Stderr();
    EXPECT_FALSE(IsRunning(child));
    EXPECT_FALSE(IsRunning(grandchild));
    // Left behind by a failure, they would outlive the test.
    if (IsRunning(child)) kill(child, SIGKILL);
    if (IsRunning(grandchild)) kill(grandchild, SIGKILL);
  }
}

// Killed outright (SIGKILL), the tool has no quit path: still, the command it
// runs and what that command started end with it, and the next start removes
// the batch file the killed run left in data/.
TEST_F(KORUNetcheckTest, AKilledToolLeavesNoCommandRunningAndTheNextStartTidiesUp) {
  const char kScript[] =
      "#!/bin/sh\n"
      "here=$(dirname \"$0\")\n"
      "sleep 300 &\n"
      "echo $! > \"$here/grandchild.pid\"\n"
      "echo $$ > \"$here/child.pid\"\n"
      "wait\n";
  ClientFolder client;
  client.AddExecutable(kTestExe);
  client.AddData(kGoodIni);
  const fs::path bin = client.Dir() / "bin";
  fs::create_directories(bin);
  WriteAll(bin / "koru_hold", kScript);
  fs::permissions(bin / "koru_hold", fs::perms::owner_all);
  const fs::path sys = client.Dir() / "data" / "config" / "sys";
  WriteAll(sys / "NetChkCommandRule.csv",
           ReadAll(sys / "NetChkCommandRule.csv") + "\nkoru_hold,,,none,0,test\n");
  WriteAll(sys / "NetChkOption.csv",
           platform::Utf8ToGbk(u8"机房网段,目标文件,命令类型,命令内容,命令描述\n"
                               u8"127.0.0,本机机房.txt,1,koru_hold,留下进程\n"));

  const pid_t pid = client.Start(kTestExe, kArgs, "stderr.txt", bin.string());
  const pid_t grandchild = WaitForPidFile(bin / "grandchild.pid");
  const pid_t child = WaitForPidFile(bin / "child.pid");
  if (grandchild == 0 || child == 0) {
    kill(pid, SIGKILL);
    ClientFolder::Wait(pid);
    SKIP_IF_GUARDED(client, "stderr.txt");
    FAIL() << client.Stderr() << platform::GbkToUtf8(client.Log());
  }
  ASSERT_TRUE(IsRunning(grandchild));
  ASSERT_TRUE(fs::exists(client.Dir() / "data" / "KORUNchk0.bat"));

  kill(pid, SIGKILL);
  ClientFolder::Wait(pid);
  for (int i = 0; i < 500 && (IsRunning(child) || IsRunning(grandchild)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsRunning(child));
  EXPECT_FALSE(IsRunning(grandchild));
  // Left behind by a failure, they would outlive the test.
  if (IsRunning(child)) kill(child, SIGKILL);
  if (IsRunning(grandchild)) kill(grandchild, SIGKILL);

  // The next start writes no batch file of its own: without the old table it
  // ends at its box.
  fs::remove(client.Dir() / "data" / "config" / "sys" / "NetChkOption.csv");
  EXPECT_TRUE(fs::exists(client.Dir() / "data" / "KORUNchk0.bat"));
  WriteAll(client.Dir() / "data" / "KORUNchk7.bat", "@exit\r\n");
  EXPECT_NE(-1, ClientFolder::Wait(client.Start(kTestExe, kArgs, "stderr2.txt")));
  EXPECT_FALSE(fs::exists(client.Dir() / "data" / "KORUNchk0.bat"));
  EXPECT_FALSE(fs::exists(client.Dir() / "data" / "KORUNchk7.bat"));
  const std::string log = client.Log();
  EXPECT_NE(std::string::npos,
            log.find(platform::Utf8ToGbk(u8"发现上次运行留下的批处理文件KORUNchk0.bat，删除")));
  EXPECT_NE(std::string::npos,
            log.find(platform::Utf8ToGbk(u8"发现上次运行留下的批处理文件KORUNchk7.bat，删除")));
}

TEST_F(KORUNetcheckTest, ASecondCopyIsRefusedWhileOneRuns) {
  ClientFolder client;
  client.AddExecutable("KORUNetcheck");
  client.AddExecutable("KORUNetcheck_other");
  client.AddData(kGoodIni);
  START_RUNNING(client, "KORUNetcheck", "first.txt", first);

  // Whatever its own file name, a new copy is refused while one runs under
  // the tool's name; it stops before the log is configured, so the log keeps
  // the single start line of the first copy (which goes on logging its run).
  const auto startLines = [&client] {
    const std::string log = client.Log();
    size_t count = 0;
    for (size_t at = log.find("开始启动---"); at != std::string::npos;
         at = log.find("开始启动---", at + 1))
      ++count;
    return count;
  };
  ASSERT_EQ(1u, startLines());
  for (const char* exe : {"KORUNetcheck", "KORUNetcheck_other"}) {
    SCOPED_TRACE(exe);
    EXPECT_EQ(0, ClientFolder::Wait(client.Start(exe, kArgs, "second.txt")));
    EXPECT_EQ(kGuardBox, client.Stderr("second.txt"));
  }
  EXPECT_EQ(1u, startLines());

  kill(first, SIGTERM);
  EXPECT_EQ(0, ClientFolder::Wait(first));
}

TEST_F(KORUNetcheckTest, ARunningCopyOfAnotherNameIsNotDetected) {
  ClientFolder client;
  client.AddExecutable("KORUNetcheck");
  client.AddExecutable("KORUNetcheck_other");
  client.AddData(kGoodIni);
  START_RUNNING(client, "KORUNetcheck_other", "first.txt", first);

  // The guard lets this one through; it stops at the launcher check instead.
  EXPECT_EQ(0, ClientFolder::Wait(client.Start("KORUNetcheck", {}, "second.txt")));
  EXPECT_EQ(kLauncherBox, client.Stderr("second.txt"));

  kill(first, SIGTERM);
  EXPECT_EQ(0, ClientFolder::Wait(first));
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A close asked for while the command list comes from a server that sends one
// byte every five seconds ends the download at once and the tool right
// after, without a box and before any command starts, whether the cache then
// gives a list or not.
TEST_F(KORUNetcheckTest, ACloseDuringASlowListDownloadEndsTheToolAtOnce) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/net_check.xml", LoopbackHttpServer::Mode::kSlowTrickle, 200, "slow list");
  const std::string key = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";
  const std::string list =
      "<NetCheck><Config><UseOld>0</UseOld><ShowAdvice>1</ShowAdvice></Config><Commands>"
      "<C type=\"0\" value=\"ping -c 1 #IP#\" tips=\"cached\"/></Commands></NetCheck>";
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "with a cached list" : "without a cached list");
    ClientFolder client;
    client.AddExecutable(kTestExe);
    client.AddData(kGoodIni + "CommandListKey=" + key + "\n");
    fs::create_directories(client.Dir() / "patch");
    WriteAll(client.Dir() / "patch" / "update_url.xml",
             "<update><net_check>" + server.Url("/net_check.xml") + "</net_check></update>\n");
    if (cached) {
      std::string sealed;
      ASSERT_TRUE(CNetChk_CryptContainer::Seal(list, key, sealed));
      WriteAll(client.Dir() / "net_check.xml", sealed);
    }
    const pid_t pid = client.Start(kTestExe, kArgs, "stderr.txt");
    if (!client.WaitForLog(pid, "开启下载")) {
      kill(pid, SIGKILL);
      ClientFolder::Wait(pid);
      SKIP_IF_GUARDED(client, "stderr.txt");
      FAIL() << client.Stderr();
    }
    // The first byte has come; the next one is four seconds away.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    EXPECT_EQ(0, ClientFolder::Wait(pid));
    EXPECT_LT(SecondsSince(asked), 3.0);
    EXPECT_EQ(std::string::npos, client.Stderr().find(kBox)) << client.Stderr();
    EXPECT_EQ(std::string::npos, client.Stderr().find("KEKernal")) << client.Stderr();
    const std::string log = client.Log();
    EXPECT_NE(std::string::npos, log.find("下载已中止，程序正在关闭")) << platform::GbkToUtf8(log);
    EXPECT_EQ(std::string::npos, log.find("开始执行批处理命令")) << platform::GbkToUtf8(log);
    EXPECT_FALSE(fs::exists(client.Dir() / "data" / "KORUNchk0.bat"));
    EXPECT_EQ(cached, log.find("启动中已收到关闭请求，不开始检测") != std::string::npos);
  }
}

// Every start removes the oldest log files beyond thirty, even one that is
// refused right after (the log folder is pruned before the arguments are
// read); other files of the folder stay.
TEST_F(KORUNetcheckTest, EachStartKeepsTheNewestThirtyLogFiles) {
  ClientFolder client;
  client.AddExecutable(kTestExe);
  client.AddData(kGoodIni);
  const fs::path logDir = client.Dir() / "data" / "log";
  std::vector<std::string> old;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "NetCheck_11_" + std::to_string(10 + i) + "(10_00_00)_" +
                             std::to_string(1000 + i) + ".log";
    WriteAll(logDir / name, "old\r\n");
    struct utimbuf times = {1700000000 + i * 60, 1700000000 + i * 60};
    ASSERT_EQ(0, utime((logDir / name).c_str(), &times));
    old.push_back(name);
  }
  WriteAll(logDir / "notes.txt", "mine");

  EXPECT_EQ(0, client.Run(kTestExe, {}));
  SKIP_IF_GUARDED(client, "stderr.txt");
  int logFiles = 0;
  for (const auto& entry : fs::directory_iterator(logDir))
    logFiles += entry.path().extension() == ".log";
  EXPECT_EQ(30, logFiles);
  EXPECT_FALSE(fs::exists(logDir / old[10]));
  EXPECT_TRUE(fs::exists(logDir / old[11]));
  EXPECT_TRUE(fs::exists(logDir / "notes.txt"));
  EXPECT_NE(std::string::npos, client.Log().find("日志文件超过30个，已删除最旧的11个"));
}

}  // namespace
