// Runs a command list through the check engine headless, ticking it at the
// tool's frame rate, and prints how long each step and the whole run took.
//
//   netchk_runner_bench <list file> [frame ms, default 33]
//
// The list holds one command per line: the type, a blank, the command line
// (host charset). Types 4 and 5 form the parallel groups; a list with a group
// runs in the parallel scheme. The run happens in a fresh temporary folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/common/CNetChk_ConfigReport.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "platform/charset.h"

namespace {

using Clock = std::chrono::steady_clock;

// The activity state the engine drives, as the tool's main loop reads it.
class BenchActivity : public INetChkActivity {
 public:
  void SetActivityState(ActivityState eState) override { m_eState = eState; }
  ActivityState m_eState = kIdle;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool ReadList(const char* szPath, CNetChk_CommandList& list) {
  std::ifstream in(szPath);
  if (!in) return false;
  std::string strLine;
  while (std::getline(in, strLine)) {
    size_t uBlank = strLine.find(' ');
    if (strLine.empty() || strLine[0] == '#' || uBlank == std::string::npos) continue;
    NetChkCommand command;
    command.m_nType = std::atoi(strLine.substr(0, uBlank).c_str());
    command.m_strContent = platform::Utf8ToGbk(strLine.substr(uBlank + 1));
    command.m_strDescription = command.m_strContent;
    if (command.m_nType == kCommandGroupA || command.m_nType == kCommandGroupB)
      list.m_mapParallel[command.m_nType].push_back(command);
    else
      list.m_vecSerial.push_back(command);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <list file> [frame ms]\n", argv[0]);
    return 2;
  }
  int nFrameMs = argc > 2 ? std::atoi(argv[2]) : 33;
  CNetChk_CommandList list;
  list.m_strTargetFile = "result.txt";
  if (!ReadList(argv[1], list)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }

  char szPattern[] = "/tmp/koru_runner_bench_XXXXXX";
  std::string strDir = mkdtemp(szPattern);
  if (chdir(strDir.c_str()) != 0) return 2;
  std::system("mkdir -p log");
  CKEKernal_Log::Get().Configure("RunnerBench");

  // The engine with the tool's seams: its own record, report and activity,
  // resource tables that hold nothing, the temporary folder as its home.
  CNetChk_Config config;
  CNetChk_ConfigReport report(config);
  BenchActivity activity;
  CNetChk_UtilResMgr resources;
  CNetChk_CommandMgr mgr(NetChkEngineContext{config, report, activity, resources, strDir + "/"});
  mgr.SetCommandList(list);
  Clock::time_point start = Clock::now();
  Clock::time_point stepStart = start;
  int nStep = 0;
  mgr.Start(0, !list.m_mapParallel.empty());
  while (activity.m_eState == INetChkActivity::kChecking) {
    Clock::time_point frameStart = Clock::now();
    mgr.Tick();
    if (mgr.GetCurrentStep() != nStep) {
      std::printf("step %d: %.1f ms\n", nStep, MsSince(stepStart));
      stepStart = Clock::now();
      nStep = mgr.GetCurrentStep();
    }
    std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(nFrameMs));
  }
  std::printf("step %d: %.1f ms\n", nStep, MsSince(stepStart));
  std::printf("steps=%d wall_ms=%.1f\n", mgr.GetStepCount(), MsSince(start));
  mgr.Shutdown();
  if (chdir("/") == 0) std::system(("rm -rf " + strDir).c_str());
  return 0;
}
