// The command runner driven with scripted commands: the step arithmetic of
// old and new mode, the calls on the check view, target files, stopping and
// the fatal paths.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <map>

#include "support/EngineFixture.h"
#include "platform/graphics_adapter.h"
#include "platform/charset.h"
#include "platform/process_reaper.h"

namespace checktest {
namespace {

// Every report ends with this line naming the graphics adapter, so each expected report and each
// check of a report's tail appends it.
const std::string kModelLine = "\n显卡型号:" + platform::GetGraphicsAdapterDescription();

// The fixture as the engine reads it: GBK, line ends as printed.
std::string FixtureGbk(const std::string& name) {
  // The path is built from KORU_SOURCE_DIR, so fixtures are found whatever the working directory.
  // The UTF-8 text is turned into GBK so it can be compared byte for byte with what the engine
  // copied into the report.
  return platform::Utf8ToGbk(
      ReadFile(std::string(KORU_SOURCE_DIR) + "/tests/netcheck/check/judge/fixtures/" + name));
}

// A command that runs until it is stopped and leaves its process id in a file.
std::string SleeperWritingPid(const std::string& pidFile) {
  // `$$` is the shell running the batch file, and the echo comes before the sleep. The file
  // therefore names a process that stays alive for 30 seconds unless a stop, the time limit or
  // shutdown ends it.
  return "echo $$ > " + pidFile + "; sleep 30";
}

bool ProcessRuns(int pid) {
  // The state letter comes one space after the last ')' in /proc/<pid>/stat. rfind is used because
  // the command name inside the parentheses may itself hold ')' or spaces.
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  // A zombie ('Z') counts as ended, because a killed child that is not yet reaped still has a stat
  // entry. Text with no ')' also gives false.
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int WaitForPidFile(const std::string& path) {
  // Polls at most 1000 times, 5 ms apart, which is about five seconds.
  for (int i = 0; i < 1000 && ReadFile(path).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Gives 0 when the file is still empty or holds no number, so callers assert a pid above 0.
  return std::atoi(ReadFile(path).c_str());
}

using RunnerTest = EngineTest;

// In old mode every command is one step, whatever its type. With three commands the steps are 0, 1
// and 2, each reported as (step, 3, 1), and the finish is reported as (2, 2, 2).
TEST_F(RunnerTest, OldModeRunsEachCommandInSlotZeroAndFinishes) {
  Run({Command(0, CatFixture("ping_en_good.txt"), "检查机房"),
       Command(1, "printf 'plain\\n'", "路由"), Command(7, "printf 'ignored\\n'", "其他")});

  // Upload is disabled first and enabled again last. The first SetContents marks three fields as
  // checking. After the last step, one SetContents carries the grades and the detail texts,
  // followed by the advice.
  const std::vector<std::string> expected = {
      "EnableUpload(0)",
      "SetContents(Ntc_NQ_Checking|Ntc_NQ_Checking|Ntc_NQ_Checking|||)",
      "SetProgress(0,3,1)",
      "SetCheckingInfo(检查机房)",
      "SetProgress(1,3,1)",
      "SetCheckingInfo(路由)",
      "SetProgress(2,3,1)",
      "SetCheckingInfo(其他)",
      "SetContents(Ntc_NQ_Good|Ntc_LagLoss_Good|Ntc_LagLoss_Good|丢包率:0%#r平均延时:31毫秒|"
      "平均延时:31毫秒|丢包率:0%)",
      "ShowAdvice(0)",
      "SetProgress(2,2,2)",
      "SetCheckingInfo(Ntc_Chk_Finish_PrgsInfo)",
      "EnableUpload(1)",
  };
  EXPECT_EQ(expected, m_View.m_vecCalls);
  // The finished run draws the player's eye to the main window.
  EXPECT_EQ(std::vector<std::string>{"Flash(10)"}, m_MainWindow.m_vecCalls);

  // The report is a graded head, a blank line, and then each command's output in step order. The
  // type 7 command printed 'ignored', yet that text is absent here, so its output is left out of
  // the report.
  const std::string report = "网络质量: 良好\n网络延迟: 低 31毫秒\n丢包率: 低 0%\n\n" +
                             FixtureGbk("ping_en_good.txt") + "plain\n" + kModelLine;
  EXPECT_EQ(report, m_Config.m_strCheckContent);
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  EXPECT_EQ(2, m_Mgr.GetCurrentStep());
  EXPECT_FALSE(m_Mgr.IsNewMode());

  std::string log = LogText();
  EXPECT_NE(std::string::npos,
            log.find("开始执行批处理命令，目前是第 0 条，命令内容是" + CatFixture("ping_en_good.txt")));
  EXPECT_NE(std::string::npos, log.find("丢包率是0 , 延迟是31"));
  // The end of a run removes the batch file, then saves, then says so.
  EXPECT_FALSE(FileExists("KORUNchk0.bat"));
  // The deletion is logged with the current directory and a backslash before the batch file name.
  // rfind takes the last deletion, so the ordering check applies to the final cleanup.
  size_t deleted = log.rfind("删除文件" + platform::GetCurrentDir() + "\\KORUNchk0.bat");
  size_t saved = log.find("保存结果文件 ");
  size_t done = log.find("批处理全部执行完成！！");
  ASSERT_NE(std::string::npos, deleted);
  EXPECT_LT(deleted, saved);
  EXPECT_LT(saved, done);
  EXPECT_NE(std::string::npos, done);
  // The saved file has CRLF line ends, while m_strCheckContent keeps LF.
  std::string file = ReadFile("checklist/result.txt");
  EXPECT_NE(std::string::npos, file.find("网络质量: 良好\r\n网络延迟: 低 31毫秒\r\n"));
  EXPECT_NE(std::string::npos, file.find("plain\r\n"));
}

// The advice index follows the final grade: good gives 0, fair 2, poor 3. A ping with every packet
// lost shows latency as over 500 ms and is graded poor.
TEST_F(RunnerTest, OldModeResultCodeFollowsTheFinalGrade) {
  struct Case {
    const char* fixture;
    const char* advice;
    const char* head;
  };
  const Case cases[] = {
      {"ping_en_good.txt", "ShowAdvice(0)", "网络质量: 良好\n网络延迟: 低 31毫秒\n丢包率: 低 0%\n\n"},
      {"ping_cn_fair.txt", "ShowAdvice(2)", "网络质量: 一般\n网络延迟: 高 300毫秒\n丢包率: 低 0%\n\n"},
      {"ping_en_poor.txt", "ShowAdvice(3)", "网络质量: 较差\n网络延迟: 高 240毫秒\n丢包率: 高 50%\n\n"},
      {"ping_iputils_lost.txt", "ShowAdvice(3)",
       "网络质量: 较差\n网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n\n"},
  };
  for (const Case& c : cases) {
    // Cleared on each pass so that Calls("ShowAdvice") sees only this run. find() == 0 checks that
    // the report begins with the head.
    m_View.m_vecCalls.clear();
    Run({Command(0, CatFixture(c.fixture))});
    EXPECT_EQ(std::vector<std::string>{c.advice}, m_View.Calls("ShowAdvice")) << c.fixture;
    EXPECT_EQ(0u, m_Config.m_strCheckContent.find(c.head)) << c.fixture;
  }
}

// Type 2 writes the command as it stands and deletes the target file (result.txt) at once. Every
// other type tried here prefixes '@' to each line and leaves the target file alone.
TEST_F(RunnerTest, BatchFilesAreWrittenWithCrLfAndTheEchoRule) {
  SetCommands({}, {}, "result.txt");
  WriteFile("result.txt", "old");
  ASSERT_TRUE(m_Mgr.CreateBatchProcess(0, "echo 一区", 2));
  EXPECT_EQ("echo 一区\r\nexit\r\n", ReadFile("KORUNchk0.bat"));
  EXPECT_FALSE(FileExists("result.txt")) << "a redirecting command's file goes before it runs";

  WriteFile("result.txt", "old");
  for (int type : {0, 1, 3, 4, 5, 7}) {
    ASSERT_TRUE(m_Mgr.CreateBatchProcess(1, "echo y", type));
    EXPECT_EQ("@echo y\r\n@exit\r\n", ReadFile("KORUNchk1.bat")) << type;
  }
  EXPECT_TRUE(FileExists("result.txt"));
  // Ends anything these CreateBatchProcess calls left behind before the fixture tears down.
  m_Mgr.StopAll();
}

TEST_F(RunnerTest, TargetFileIsReadThenDeletedAndType3KeepsWhatWasThere) {
  struct Case {
    int type;
    const char* expected;
  };
  // Step 0 leaves a file behind; type 2 deletes it before it runs, type 3 not.
  const Case cases[] = {{2, "new 二\n"}, {3, "old 一\nnew 二\n"}};
  for (const Case& c : cases) {
    Run({Command(1, "printf 'old 一\\r\\n' > result.txt"),
         Command(c.type, "echo new 二 >> result.txt")});
    std::string content = m_Config.m_strCheckContent;
    // Skips the head and its blank line, so only the command output and the model line are
    // compared.
    size_t start = content.find("\n\n") + 2;
    EXPECT_EQ(std::string(c.expected) + kModelLine, content.substr(start)) << c.type;
    EXPECT_FALSE(FileExists("result.txt")) << c.type;
  }
}

// 'true' never creates result.txt, so reading the target fails and the log shows error code 2.
// That step is shown with overflow contents and progress (0,2,0), with 0 where a normal step has
// 1, and step 1 still runs.
TEST_F(RunnerTest, TargetFileNeverWrittenShowsTheReadFailureAndTheRunGoesOn) {
  Run({Command(2, "true"), Command(1, "echo after")});
  const std::vector<std::string> failure = {
      "SetContents(Ntc_LagLoss_Overflow|Ntc_LagLoss_Overflow|Ntc_LagLoss_Overflow|||)",
      "SetProgress(0,2,0)",
      "SetCheckingInfo(Ntc_Chk_Excption_OpenTargetFileFailed)",
      "SetProgress(1,2,1)",
  };
  // std::search requires the four calls to occur consecutively and in this order, not just
  // somewhere in the list.
  auto it = std::search(m_View.m_vecCalls.begin(), m_View.m_vecCalls.end(), failure.begin(),
                        failure.end());
  EXPECT_NE(m_View.m_vecCalls.end(), it);
  EXPECT_NE(std::string::npos, LogText().find("打开批处理生成的文件失败！errcode 2"));
  EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find("after\n"));
  EXPECT_EQ(std::vector<std::string>{"ShowAdvice(3)"}, m_View.Calls("ShowAdvice"));
}

TEST_F(RunnerTest, CommandsThatFailPrintNothingOrPrintTooMuchNeverHang) {
  // The missing command's shell error ('not found') reaches the report, so stderr is captured
  // along with stdout. The third command prints 1 MiB, yet the run still has to finish.
  Run({Command(1, "no_such_command_koru"), Command(0, "true"),
       Command(1, "head -c 1048576 /dev/zero | tr '\\0' x")});
  const std::string& content = m_Config.m_strCheckContent;
  EXPECT_NE(std::string::npos, content.find("no_such_command_koru"));
  EXPECT_NE(std::string::npos, content.find("not found"));
  // The report keeps 4096 bytes of that output, never 4097, and the kept bytes run up to the model
  // line.
  EXPECT_NE(std::string::npos, content.find(std::string(4096, 'x') + kModelLine));
  EXPECT_EQ(std::string::npos, content.find(std::string(4097, 'x')));
  // The ping that printed nothing counts as all lost and without an average.
  EXPECT_NE(std::string::npos, content.find("网络延迟: 高 大于500毫秒\n丢包率: 高 100%\n\n"));
}

// a0 and a1 form group A (type 4), b0 and b1 form group B (type 5). groupBRuns says whether step 1
// is expected to run group B or group A again.
struct ParallelCase {
  const char* name;
  std::string a0, a1, b0, b1;
  bool groupBRuns;
  const char* advice;
  const char* head;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const ParallelCase& c, std::ostream* os) { *os << c.name; }

class ParallelRunTest : public EngineTest, public ::testing::WithParamInterface<ParallelCase> {};

// Group A's later-ending ping decides whether step 1 runs group B or group A
// again; the report always shows group A's measurement.
TEST_P(ParallelRunTest, StepsFollowTheGradeOfTheLastEndingPing) {
  const ParallelCase& c = GetParam();
  std::map<int, std::vector<NetChkCommand>> groups = {
      {4, {Command(4, c.a0, "A0"), Command(4, c.a1, "A1")}},
      {5, {Command(5, c.b0 + "; echo B0-ran", "B0"), Command(5, c.b1, "B1")}}};
  // In new mode the step count is 2 plus the number of serial commands, here 2 + 3 = 5. Step 0 is
  // group A, step 1 is group B or group A again, steps 2 to 4 are S0 to S2, and the finish is
  // (4,4,2).
  Run({Command(1, "echo S0-ran", "S0"), Command(1, "echo S1-ran", "S1"),
       Command(1, "echo S2-ran", "S2")},
      groups);

  EXPECT_TRUE(m_Mgr.IsNewMode());
  const std::vector<std::string> progress = {"SetProgress(0,5,1)", "SetProgress(1,5,1)",
                                             "SetProgress(2,5,1)", "SetProgress(3,5,1)",
                                             "SetProgress(4,5,1)", "SetProgress(4,4,2)"};
  EXPECT_EQ(progress, m_View.Calls("SetProgress"));
  const std::string& content = m_Config.m_strCheckContent;
  EXPECT_EQ(c.groupBRuns, content.find("B0-ran") != std::string::npos);
  // The serial outputs must appear in order and next to each other.
  for (const char* marker : {"S0-ran\nS1-ran\nS2-ran\n"})
    EXPECT_NE(std::string::npos, content.find(marker));
  EXPECT_EQ(std::vector<std::string>{c.advice}, m_View.Calls("ShowAdvice"));
  EXPECT_EQ(0u, content.find(c.head)) << content;
  std::string log = LogText();
  // The log names step 1 as parallel, together with its first command: b0 when group B ran, or a0
  // when group A ran again.
  EXPECT_NE(std::string::npos,
            log.find("开始执行批处理命令，目前是第 1 条，并行命令，命令内容是" +
                     (c.groupBRuns ? c.b0 : c.a0)));
  EXPECT_NE(std::string::npos, log.find("开始执行批处理命令，目前是第 4 条，命令内容是echo S2-ran"));
  EXPECT_FALSE(FileExists("KORUNchk0.bat"));
  EXPECT_FALSE(FileExists("KORUNchk1.bat"));
}

const char* const kGoodHead = "网络质量: 良好\n网络延迟: 低 31毫秒\n丢包率: 低 0%\n\n";
const char* const kPoorHead = "网络质量: 较差\n网络延迟: 高 240毫秒\n丢包率: 高 50%\n\n";

// a0 sleeps 0.3 s, so it is the later-ending ping in each case. In AGoodAgain it is good, so group
// A runs again and the advice is 0. In APoorBGood it is poor, so group B runs; the advice becomes
// 2, but the head still shows group A's poor measurement. In BOnePoor group B has a fully lost
// ping and the advice is 3.
INSTANTIATE_TEST_SUITE_P(
    Groups, ParallelRunTest,
    ::testing::Values(
        ParallelCase{"AGoodAgain", "sleep 0.3; " + CatFixture("ping_en_good.txt"),
                     CatFixture("ping_en_poor.txt"), CatFixture("ping_en_good.txt"),
                     CatFixture("ping_en_good.txt"), false, "ShowAdvice(0)", kGoodHead},
        ParallelCase{"APoorBGood", "sleep 0.3; " + CatFixture("ping_en_poor.txt"),
                     CatFixture("ping_en_good.txt"), CatFixture("ping_en_good.txt"),
                     CatFixture("ping_en_good.txt"), true, "ShowAdvice(2)", kPoorHead},
        ParallelCase{"BOnePoor", "sleep 0.3; " + CatFixture("ping_en_poor.txt"),
                     CatFixture("ping_en_good.txt"), CatFixture("ping_iputils_good.txt"),
                     CatFixture("ping_cn_lost.txt"), true, "ShowAdvice(3)", kPoorHead}),
    [](const ::testing::TestParamInfo<ParallelCase>& info) { return info.param.name; });

TEST_F(RunnerTest, GroupAOnlyRunsGroupAAgainAndReachesEverySerialCommand) {
  std::map<int, std::vector<NetChkCommand>> groups = {
      {4, {Command(4, CatFixture("ping_en_poor.txt")), Command(4, "echo not-a-ping")}}};
  // With two serial commands the total is 2 + 2 = 4, so step 3 is reported as (3,4,1). The log
  // says that step 1 runs group A again because there is no group B.
  Run({Command(1, "echo S0-ran"), Command(1, "echo S1-ran")}, groups);
  EXPECT_EQ(std::vector<std::string>{"SetProgress(3,4,1)"}, m_View.Calls("SetProgress(3,4"));
  EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find("S0-ran\nS1-ran\n"));
  EXPECT_NE(std::string::npos, LogText().find("没有B组并行命令(类型5)，第 1 条再次执行A组并行命令"));
  EXPECT_EQ(std::vector<std::string>{"ShowAdvice(1)"}, m_View.Calls("ShowAdvice"));
}

TEST_F(RunnerTest, GroupOfThreeKeepsItsFirstTwoAndAdvances) {
  // Only the first two commands of a group run. The third is logged as skipped under its index 2.
  // The single serial command still makes three steps, which finish with (2,2,2).
  std::map<int, std::vector<NetChkCommand>> groups = {
      {4,
       {Command(4, CatFixture("ping_en_good.txt")), Command(4, CatFixture("ping_en_good.txt")),
        Command(4, "echo third-ran")}},
      {5, {Command(5, CatFixture("ping_en_good.txt"))}}};
  Run({Command(1, "echo S0-ran")}, groups);
  EXPECT_EQ(std::string::npos, m_Config.m_strCheckContent.find("third-ran"));
  EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find("S0-ran"));
  EXPECT_NE(std::string::npos,
            LogText().find("并行命令组(类型4)最多同时执行两条命令，略去第 2 条：echo third-ran"));
  EXPECT_EQ(std::vector<std::string>{"SetProgress(2,2,2)"}, m_View.Calls("SetProgress(2,2"));
}

TEST_F(RunnerTest, StopInTheMiddleOfAParallelGroupEndsBothChildrenAndTheirChildren) {
  std::map<int, std::vector<NetChkCommand>> groups = {
      {4,
       {Command(4, "sleep 30 & echo $! > g0.pid; " + SleeperWritingPid("a0.pid")),
        Command(4, SleeperWritingPid("a1.pid"))}},
      {5, {Command(5, "true")}}};
  SetCommands({Command(1, "true")}, groups, "result.txt");
  m_Mgr.Start(0, true);
  int pids[] = {WaitForPidFile("a0.pid"), WaitForPidFile("a1.pid"), WaitForPidFile("g0.pid")};
  // The sleepers are still running, so after several ticks the run is still checking and both
  // batch files are still present.
  for (int i = 0; i < 5; ++i) m_Mgr.Tick();
  ASSERT_EQ(INetChkActivity::kChecking, m_Activity.m_eState);
  EXPECT_TRUE(FileExists("KORUNchk0.bat"));
  EXPECT_TRUE(FileExists("KORUNchk1.bat"));

  m_Mgr.StopAll();
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  for (int pid : pids) {
    ASSERT_GT(pid, 0);
    // Each process gets up to about one second (200 polls of 5 ms) to disappear after the stop.
    for (int i = 0; i < 200 && ProcessRuns(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(ProcessRuns(pid)) << pid;
  }
  EXPECT_FALSE(FileExists("KORUNchk0.bat"));
  EXPECT_FALSE(FileExists("KORUNchk1.bat"));
  std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:0,结果:258"));
  EXPECT_NE(std::string::npos, log.find("子进程居然还在，应该是玩家按了停止按钮手动终止的！子进程:1,结果:258"));

  // A re-check starts over at step 0 with cleared result fields.
  m_View.m_vecCalls.clear();
  m_Config.m_strCheckContent = "stale";
  // A second start after the stop clears the report and begins again at step 0. The total is 3,
  // which is 2 plus the one serial command.
  m_Mgr.Start(0, true);
  EXPECT_EQ("SetProgress(0,3,1)", m_View.Calls("SetProgress").at(0));
  EXPECT_EQ("", m_Config.m_strCheckContent);
  EXPECT_EQ(INetChkActivity::kChecking, m_Activity.m_eState);
  m_Mgr.StopAll();
}

TEST_F(RunnerTest, ShutdownLeavesNoChildRunning) {
  SetCommands({Command(1, SleeperWritingPid("s.pid"))}, {}, "result.txt");
  m_Mgr.Start(0, false);
  int pid = WaitForPidFile("s.pid");
  ASSERT_GT(pid, 0);
  m_Mgr.Tick();
  EXPECT_TRUE(ProcessRuns(pid));
  // Shutdown ends the running child and empties the serial command list.
  m_Mgr.Shutdown();
  for (int i = 0; i < 200 && ProcessRuns(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(ProcessRuns(pid));
  EXPECT_TRUE(m_Mgr.GetSerialCommands().empty());
}

// A command that never ends (a ping without a count) is ended at the step's
// time limit; what it printed so far is read and the run goes on.
TEST_F(RunnerTest, ANeverEndingCommandIsEndedAtTheStepLimitAndTheRunGoesOn) {
  // One limit applies to both cases. In old mode the first command is ended and 'next' still runs.
  // In new mode group A's sleeping command is ended, and the serial step runs afterwards.
  m_Mgr.SetStepTimeLimit(300);
  const std::map<int, std::vector<NetChkCommand>> groups = {
      {4, {Command(4, "echo group; sleep 30"), Command(4, "echo quick")}}};
  const struct {
    bool newMode;
    std::vector<NetChkCommand> serial;
    std::vector<std::string> printed;
  } cases[] = {
      {false, {Command(1, "echo started; sleep 30"), Command(1, "echo next")}, {"started", "next"}},
      {true, {Command(1, "echo serial")}, {"group", "quick", "serial"}},
  };
  for (const auto& c : cases) {
    SetCommands(c.serial, c.newMode ? groups : NetChkCommandGroups{}, "result.txt");
    m_Mgr.Start(0, c.newMode);
    RunToIdle(20);
    for (const std::string& text : c.printed)
      EXPECT_NE(std::string::npos, m_Config.m_strCheckContent.find(text + "\n")) << text;
    EXPECT_NE(std::string::npos, LogText().find("秒仍未结束，已终止"));
    EXPECT_NE(std::string::npos, LogText().find("批处理全部执行完成！！"));
  }
}

// A redirecting command may write without end: the report takes the first
// 64 KB, says that it was cut, and the log names the file.
TEST_F(RunnerTest, AHugeTargetFileIsCutAndTheReportSaysSo) {
  // Type 2 redirects 50 MiB into result.txt. The report stays under 70 KiB and still holds the
  // leading lines, the cut marker and a log line naming the file. The file is deleted afterwards.
  Run({Command(2, "yes 0123456789 | head -c 52428800 > result.txt")});
  const std::string& content = m_Config.m_strCheckContent;
  EXPECT_LT(content.size(), 70u * 1024u);
  EXPECT_NE(std::string::npos, content.find("0123456789\n0123456789\n"));
  EXPECT_NE(std::string::npos, content.find("[输出超过64KB，以下已截去]"));
  EXPECT_NE(std::string::npos, LogText().find("批处理生成的文件result.txt超过64KB，只读取了前64KB"));
  EXPECT_FALSE(FileExists("result.txt"));
}

// A process that starts its own session escapes the process group the stop
// ends; as the reaper of its descendants the tool still finds it, on a stop
// and on the way out alike.
TEST_F(RunnerTest, AProcessInASessionOfItsOwnIsGoneAfterStopAndShutdown) {
  // Becoming a subreaper makes orphaned descendants reparent to this process, so the runner can
  // still reach the setsid'd sleep, which has left the process group.
  ASSERT_TRUE(platform::BecomeSubreaper());
  for (const bool shutdown : {false, true}) {
    ::unlink("d.pid");
    SetCommands({Command(1, "setsid -f sh -c 'echo $$ > d.pid; exec sleep 30'; sleep 30")}, {},
                "result.txt");
    m_Mgr.Start(0, false);
    const int pid = WaitForPidFile("d.pid");
    ASSERT_GT(pid, 0);
    m_Mgr.Tick();
    EXPECT_TRUE(ProcessRuns(pid));
    if (shutdown) {
      m_Mgr.Shutdown();
    } else {
      m_Mgr.StopAll();
    }
    // Checked at once, with no polling, so the detached process must already be gone, or be only a
    // zombie, when StopAll or Shutdown returns.
    EXPECT_FALSE(ProcessRuns(pid)) << (shutdown ? "shutdown" : "stop");
  }
}

TEST_F(RunnerTest, ConfigurationGapsAndUnwritableBatchFilesAreFatal) {
  struct Case {
    const char* name;
    std::vector<NetChkCommand> serial;
    std::map<int, std::vector<NetChkCommand>> groups;
    bool blockBatchFile;
    const char* logLine;
  };
  // There are three fatal paths: group B without group A fails the command lookup at step 0, no
  // commands at all fail the serial index, and a directory in place of KORUNchk0.bat makes writing
  // the batch file fail.
  const Case cases[] = {
      {"group B only", {}, {{5, {Command(5, "true")}}}, false,
       "查找命令时发生错误，没有找到相应命令，当前命令：0"},
      {"no command", {}, {}, false, "执行串行命令时错误，索引码：0"},
      {"batch file blocked", {Command(1, "true")}, {}, true, "创建临时批处理文件出错！！"},
  };
  for (const Case& c : cases) {
    if (c.blockBatchFile) mkdir("KORUNchk0.bat", 0755);
    SetCommands(c.serial, c.groups, "result.txt");
    testing::internal::CaptureStderr();
    // New mode is chosen exactly when the case has groups.
    m_Mgr.Start(0, !c.groups.empty());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState) << c.name;
    EXPECT_NE(std::string::npos, LogText().find(c.logLine)) << c.name;
    EXPECT_NE(std::string::npos, err.find(u8"[KORU网络检测器] 出现致命错误，请将联系客服！")) << c.name;
    EXPECT_TRUE(m_View.Calls("SetProgress").empty()) << c.name;
    // A fatal error ends the main window and with it the tool.
    EXPECT_EQ(std::vector<std::string>{"Close()"}, m_MainWindow.m_vecCalls) << c.name;
    m_MainWindow.m_vecCalls.clear();
    // Removes the blocking directory so the next case starts without it.
    rmdir("KORUNchk0.bat");
  }
}

TEST_F(RunnerTest, WithoutAWindowTheRunGoesOnToItsEnd) {
  // With both pointers cleared, the run has to reach its end without calling either of them. The
  // fixture's recorders therefore stay empty.
  m_Mgr.SetCheckView(nullptr);
  m_Mgr.SetMainWindow(nullptr);
  Run({Command(1, "echo x", "读取路由")});
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  EXPECT_NE(std::string::npos, LogText().find("批处理全部执行完成"));
  EXPECT_TRUE(m_View.m_vecCalls.empty());
  EXPECT_TRUE(m_MainWindow.m_vecCalls.empty());
}

TEST_F(RunnerTest, NumbersKeepTheCFormUnderTheEnginesLocale) {
  // The numeric locale must stay "C", so that '%.1f' prints '1.5' and strtod reads a '.' decimal
  // point.
  EXPECT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ("1.5", text);
  EXPECT_DOUBLE_EQ(2.25, std::strtod("2.25", nullptr));
}

TEST(RunnableConfiguration, GroupBNeedsGroupA) {
  std::string why;
  // An empty configuration, group A alone, and A with B are all runnable, and none of them writes
  // a reason into why.
  EXPECT_TRUE(CNetChk_CommandList::IsRunnable({}, why));
  EXPECT_TRUE(CNetChk_CommandList::IsRunnable({{4, {Command(4, "ping")}}}, why));
  EXPECT_TRUE(CNetChk_CommandList::IsRunnable(
      {{4, {Command(4, "ping")}}, {5, {Command(5, "ping")}}}, why));
  EXPECT_TRUE(why.empty());
  EXPECT_FALSE(CNetChk_CommandList::IsRunnable({{5, {Command(5, "ping")}}}, why));
  EXPECT_FALSE(why.empty());
  // A group A that is present but empty does not make group B runnable.
  EXPECT_FALSE(CNetChk_CommandList::IsRunnable(
      {{4, {}}, {5, {Command(5, "ping")}}}, why));
}

}  // namespace
}  // namespace checktest
