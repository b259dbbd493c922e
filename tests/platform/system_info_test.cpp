// Memory figures, the machine sample and the readers of the /proc texts.
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/common/usage_sample.h"
#include "support/PlatformServices.h"

namespace {

constexpr uint64_t kMb = 1024ull * 1024ull;

TEST(SystemInfo, ReadsProcFormats) {
  platform::MachineMemory memory;
  ASSERT_TRUE(platform::ParseMemInfo(
      "MemTotal:        8388608 kB\nMemFree:  100 kB\nMemAvailable:    2097152 kB\n"
      "SwapTotal:       1048576 kB\nSwapFree:        524288 kB\n",
      &memory));
  // 8388608 kB divided by 1024 gives 8192 MB; the available figure comes from MemAvailable
  // (2097152 kB, 2048 MB), not from MemFree.
  EXPECT_EQ(8192 * kMb, memory.physicalTotalBytes);
  EXPECT_EQ(2048 * kMb, memory.physicalAvailableBytes);
  // The virtual figures add swap: the total is 8192 + 1024 = 9216 MB, and the available figure is
  // MemAvailable plus SwapFree, 2048 + 512 = 2560 MB.
  EXPECT_EQ(9216 * kMb, memory.virtualTotalBytes);
  EXPECT_EQ(2560 * kMb, memory.virtualAvailableBytes);
  EXPECT_FALSE(platform::ParseMemInfo("garbage", &memory));

  platform::ProcessMemoryFigures figures;
  ASSERT_TRUE(platform::ParseProcessStatus(
      "Name:\tx\nVmPeak:\t  204800 kB\nVmSize:\t  102400 kB\nVmHWM:\t   51200 kB\n"
      "VmRSS:\t   40960 kB\n",
      &figures));
  // The working set figures come from VmHWM and VmRSS (51200 and 40960 kB), and the pagefile
  // figures from VmPeak and VmSize (204800 and 102400 kB).
  EXPECT_EQ(50 * kMb, figures.peakWorkingSetBytes);
  EXPECT_EQ(40 * kMb, figures.workingSetBytes);
  EXPECT_EQ(200 * kMb, figures.peakPagefileBytes);
  EXPECT_EQ(100 * kMb, figures.pagefileBytes);

  uint64_t total = 0, idle = 0;
  ASSERT_TRUE(platform::ParseCpuTimes("cpu  10 1 5 100 4 1 1 0 0 0\ncpu0 1 2 3 4\n", &total, &idle));
  // Only the aggregate cpu line counts: its ten fields sum to 122, and the cpu0 line is left out.
  EXPECT_EQ(122u, total);
  // Idle is the fourth and fifth fields, idle plus iowait: 100 + 4.
  EXPECT_EQ(104u, idle);

  std::string name;
  uint64_t ticks = 0;
  ASSERT_TRUE(platform::ParseProcessStat(
      "42 (a (b) c) S 1 42 42 0 -1 4194304 100 0 0 0 17 4 0 0 20 0 1 0 5 1000 200", &name,
      &ticks));
  // The name runs to the last ')', so brackets inside it are kept.
  EXPECT_EQ("a (b) c", name);
  // Ticks add the utime and stime fields after the name, 17 + 4.
  EXPECT_EQ(21u, ticks);
  // A line that ends before those fields is refused.
  EXPECT_FALSE(platform::ParseProcessStat("42 (x) S 1", &name, &ticks));
}

TEST(SystemInfo, ThisProcessIsInTheMachineSample) {
  KORU_SKIP_WITHOUT(platform::Service::kFaultHandler);
  platform::MachineUsage usage;
  ASSERT_TRUE(platform::SampleMachineUsage(20, &usage));
  const uint32_t self = platform::GetCurrentProcessId();
  bool found = false;
  for (const platform::ProcessUsage& p : usage.processes) {
    if (p.pid != self) continue;
    found = true;
    // "test_platform", or "test_platform.exe" as the Windows list names it.
    EXPECT_EQ(0u, p.name.rfind("test_platform", 0)) << p.name;
    EXPECT_GT(p.memoryKb, 0u);
  }
  EXPECT_TRUE(found);
  EXPECT_GE(usage.cpuPercent, 0);
  EXPECT_LE(usage.cpuPercent, 100);
}

TEST(SystemInfo, MemoryFiguresOfThisProcessAndTheMachine) {
  KORU_SKIP_WITHOUT(platform::Service::kFaultHandler);
  platform::ProcessMemoryFigures figures;
  ASSERT_TRUE(platform::GetProcessMemoryFigures(&figures));
  EXPECT_GT(figures.workingSetBytes, 0u);
  EXPECT_GE(figures.peakWorkingSetBytes, figures.workingSetBytes);
  EXPECT_GE(figures.peakPagefileBytes, figures.pagefileBytes);
  platform::MachineMemory memory;
  ASSERT_TRUE(platform::GetMachineMemory(&memory));
  EXPECT_GT(memory.physicalTotalBytes, 0u);
  EXPECT_LE(memory.physicalAvailableBytes, memory.physicalTotalBytes);
  EXPECT_GE(memory.virtualTotalBytes, memory.physicalTotalBytes);
  EXPECT_LE(memory.virtualAvailableBytes, memory.virtualTotalBytes);
  EXPECT_GT(platform::GetSystemUptimeMs(), 0u);
}

TEST(SystemInfo, TwoReadingsGiveTheShareOfTheWholeTime) {
  platform::UsageSample before;
  before.cpuRead = true;
  before.total = 1000;
  before.idle = 800;
  before.processes[1] = {"busy.exe", 100, 10};
  before.processes[2] = {"back.exe", 500, 20};
  before.processes[3] = {"gone.exe", 0, 30};
  platform::UsageSample after = before;
  after.total = 1400;  // 400 steps of which 100 idle: 75% busy
  after.idle = 900;
  after.processes.erase(3);
  after.processes[1].cpuTime = 300;  // half of the whole time
  after.processes[1].memoryKb = 11;
  after.processes[2].cpuTime = 400;  // a time that went back counts nothing
  after.processes[4] = {"new.exe", 50, 40};  // not in the first reading

  platform::MachineUsage usage;
  platform::CompareUsageSamples(before, after, &usage);
  // (400 - 100) / 400 of the machine's steps were busy.
  EXPECT_EQ(75, usage.cpuPercent);
  // gone.exe is only in the first reading and is dropped; the three left come in pid order.
  ASSERT_EQ(3u, usage.processes.size());
  const int expected[][3] = {{1, 50, 11}, {2, 0, 20}, {4, 0, 40}};
  for (size_t i = 0; i < 3; ++i) {
    // busy.exe used 200 of 400 steps, 50%, and its memory is taken from the second reading.
    EXPECT_EQ(static_cast<uint32_t>(expected[i][0]), usage.processes[i].pid);
    EXPECT_EQ(expected[i][1], usage.processes[i].cpuPercent) << usage.processes[i].name;
    EXPECT_EQ(static_cast<uint64_t>(expected[i][2]), usage.processes[i].memoryKb);
  }
  EXPECT_EQ("busy.exe", usage.processes[0].name);

  // Without the machine's times there is no whole to share.
  after.cpuRead = false;
  platform::CompareUsageSamples(before, after, &usage);
  // With cpuRead false, the machine's share comes out 0, and so does busy.exe's.
  EXPECT_EQ(0, usage.cpuPercent);
  EXPECT_EQ(0, usage.processes[0].cpuPercent);
}

}  // namespace
