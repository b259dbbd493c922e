#include "KE_Kernal/misc/CKEKernal_FPS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
void Work(double dMs) { g_nTicks += static_cast<int64_t>(dMs * 10000.0 + 0.5); }

class FPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nTicks = 1000000000;
    g_vecSleeps.clear();
    fps_.m_Timer.SetTickSourceForTest(FakeTicks);
    fps_.SetSleepForTest(FakeSleep);
  }
  CKEKernal_FPS fps_;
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
    CKEKernal_FPS fps;
    fps.m_Timer.SetTickSourceForTest(FakeTicks);
    fps.SetSleepForTest(FakeSleep);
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

TEST_F(FPSTest, SetFPSDividesASecond) {
  fps_.SetFPS(60);
  EXPECT_EQ(16, fps_.m_nDelayPerFrame);
  fps_.SetFPS(1);
  EXPECT_EQ(1000, fps_.m_nDelayPerFrame);
  // The kernel box is answered "ignore"; the rate stays as it was.
  setenv("KORU_MSGBOX_ANSWER", "ignore", 1);
  fps_.SetFPS(0);
  EXPECT_EQ(1000, fps_.m_nDelayPerFrame);
}

}  // namespace
