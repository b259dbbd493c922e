// Termination signals are noted instead of ending the process, and taken once.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

#include "platform/quit_signal.h"

namespace {

TEST(QuitSignalTest, EachTerminationSignalIsNotedAndTakenOnce) {
  ASSERT_TRUE(platform::CatchQuitSignals());
  ASSERT_TRUE(platform::CatchQuitSignals());
  EXPECT_EQ(0, platform::TakeQuitSignal());
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::raise(sig);
    EXPECT_EQ(sig, platform::TakeQuitSignal());
    EXPECT_EQ(0, platform::TakeQuitSignal());
  }
}

}  // namespace
