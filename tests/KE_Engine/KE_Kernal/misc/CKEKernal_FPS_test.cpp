#include "KE_Kernal/misc/CKEKernal_FPS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/environment.h"

namespace {

// A fake wall clock in 100 ns ticks; the fake sleep advances it by exactly
// the requested time and records every request.
int64_t g_nTicks = 0;
std::vector<uint32_t> g_vecSleeps;

int64_t FakeTicks() { return g_nTicks; }
void FakeSleep(uint32_t uMs) {
  g_vecSleeps.push_back(uMs);
  g_nTicks += static_cast<int64_t>(uMs) * 10000;
}
void Work(double dMs) { g_nTicks += std::llround(dMs * 10000.0); }

class FPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nTicks = 1000000000;
    g_vecSleeps.clear();
    fps_ = CKEKernal_FPS(FakeTicks, FakeSleep);  // measures from the reset clock
  }
  // The limiter measures the fake clock and sleeps on it.
  CKEKernal_FPS fps_{FakeTicks, FakeSleep};
};

TEST_F(FPSTest, SleepsTheRestOfAShortFrameOnly) {
  struct Case {
    double dWorkMs;
    std::vector<uint32_t> vecExpectedSleeps;
    double dExpectedFrameMs;
  };
  const Case cases[] = {
      {50.0, {}, 50.0},     // a long frame does not sleep
      {10.0, {23}, 33.0},   // a short one sleeps up to the frame time
      {33.0, {}, 33.0},     // exactly on time: no sleep
      {32.6, {0}, 32.6},    // 0.4 ms left is truncated to a zero sleep
      {0.0, {33}, 33.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dWorkMs);
    CKEKernal_FPS fps(FakeTicks, FakeSleep);
    g_vecSleeps.clear();
    Work(c.dWorkMs);
    fps.Step();
    EXPECT_EQ(c.vecExpectedSleeps, g_vecSleeps);
    EXPECT_NEAR(c.dExpectedFrameMs, fps.m_nTotalPassMS, 1e-6);
    EXPECT_NEAR(c.dExpectedFrameMs, fps.m_dAccumulatedMS, 1e-6);
  }
}

TEST_F(FPSTest, ThirtyFramesOf33Point4MsGiveThirtyFpsAndKeepTwoMs) {
  for (int i = 0; i < 29; ++i) {
    Work(33.4);
    fps_.Step();
  }
  EXPECT_EQ(0u, fps_.m_uFPS) << "no sample before a second has passed";
  EXPECT_EQ(29u, fps_.m_uFrameCount);
  Work(33.4);
  fps_.Step();
  EXPECT_EQ(30u, fps_.m_uFPS);
  EXPECT_EQ(0u, fps_.m_uFrameCount);
  EXPECT_NEAR(2.0, fps_.m_dAccumulatedMS, 1e-6);
  EXPECT_NEAR(1002.0, fps_.m_nTotalPassMS, 1e-6);
  EXPECT_TRUE(g_vecSleeps.empty());
}

TEST_F(FPSTest, ShortFramesHoldAboutThirtyFramesPerSecond) {
  for (int i = 0; i < 31; ++i) {
    Work(5.0);
    fps_.Step();
  }
  // 31 frames of 33 ms: the sample is taken on the frame that reaches 1000 ms.
  EXPECT_EQ(31u, fps_.m_uFPS);
  EXPECT_NEAR(31 * 33.0 - 1000.0, fps_.m_dAccumulatedMS, 1e-6);
}

TEST_F(FPSTest, ClockJumpsSkipLongSleeps) {
  // The clock goes back 20 s: the frame would ask for a sleep of 20033 ms,
  // which is skipped rather than shortened.
  g_nTicks -= 200000000;
  fps_.Step();
  EXPECT_TRUE(g_vecSleeps.empty());
  EXPECT_LT(fps_.m_nTotalPassMS, 0.0);
}

TEST_F(FPSTest, OnlyRequestsAbove10000MsAreSkipped) {
  // The request is truncated before it is compared: 10000.5 ms sleeps
  // 10000 ms, 10001 ms is skipped.
  struct Case {
    double dPassMs;
    std::vector<uint32_t> vecExpectedSleeps;
  };
  const Case cases[] = {{33.0 - 10000.5, {10000}}, {33.0 - 10001.0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dPassMs);
    CKEKernal_FPS fps(FakeTicks, FakeSleep);
    g_vecSleeps.clear();
    Work(c.dPassMs);
    testing::internal::CaptureStdout();
    fps.Step();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.vecExpectedSleeps, g_vecSleeps);
  }
}

// The diagnostic lines of a frame whose times make no sense, in their order,
// as the console shows them.
TEST_F(FPSTest, ImpossibleTimesAreLogged) {
  CKEKernal_Log::Get().SetFileLevel(6);
  CKEKernal_Log::Get().SetDisplayLevel(0);
  struct Case {
    const char* name;
    double dPassMs;
    int nDelay;
    std::vector<std::string> vecLines;
  };
  const Case cases[] = {
      {"clock went back: the sleep is skipped and the total stays negative", -20000.0, 33,
       {"m_nTotalPassMS = -20000", "nPassMS = -20000", "m_nDelayPerFrame = 33",
        "nPassMS = -20000.000000", "dSleepMS = 0.000000", "m_nTotalPassMS = -20000.000000",
        "m_nDelayPerFrame = 33"}},
      {"a frame delay beyond ten seconds", 5.0, 20000,
       {"m_nTotalPassMS = 5", "nPassMS = 5", "m_nDelayPerFrame = 20000"}},
      {"an ordinary frame", 5.0, 33, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKEKernal_FPS fps(FakeTicks, FakeSleep);
    fps.m_nDelayPerFrame = c.nDelay;
    Work(c.dPassMs);
    testing::internal::CaptureStdout();
    fps.Step();
    const std::string out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (const std::string& line : c.vecLines) expected += "[WL_ERROR] [M_Common]" + line + "\r\n";
    std::string got;
    // Each console line starts with its time stamp, "[MM/DD/YY hh:mm:ss] ".
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      got += out.substr(at + 20, (end == std::string::npos ? out.size() : end + 1) - at - 20);
      at = end == std::string::npos ? out.size() : end + 1;
    }
    EXPECT_EQ(expected, got);
  }
}

TEST_F(FPSTest, SetFPSDividesASecond) {
  fps_.SetFPS(60);
  EXPECT_EQ(16, fps_.m_nDelayPerFrame);
  fps_.SetFPS(1);
  EXPECT_EQ(1000, fps_.m_nDelayPerFrame);
  // The kernel box is answered "ignore"; the rate stays as it was.
  platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ignore");
  testing::internal::CaptureStderr();
  fps_.SetFPS(0);
  EXPECT_EQ(
      "[KEKernal MessageBox] KEKernal_Assert(nFPS > 0);\nFile: "
      "src/KE_Engine/KE_Kernal/misc/KEKernal_FPS\nLine: 33\n",
      testing::internal::GetCapturedStderr());
  EXPECT_EQ(1000, fps_.m_nDelayPerFrame);
}

}  // namespace
