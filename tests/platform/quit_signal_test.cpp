// Termination signals are noted instead of ending the process, and taken once.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

#include "platform/quit_signal.h"

namespace {

TEST(QuitSignalTest, EachTerminationSignalIsNotedAndTakenOnce) {
  ASSERT_TRUE(platform::CatchQuitSignals());
  // A second call must also report success.
  ASSERT_TRUE(platform::CatchQuitSignals());
  // Before any signal is raised, nothing is pending.
  EXPECT_EQ(platform::QuitRequest::kNone, platform::TakeQuitSignal());
  struct Case {
    int sig;
    platform::QuitRequest::Kind request;
  };
  const Case cases[] = {{SIGTERM, platform::QuitRequest::kTerminate},
                        {SIGINT, platform::QuitRequest::kInterrupt},
                        {SIGHUP, platform::QuitRequest::kHangUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    // std::raise returns only after the handler has run, so the request is already noted.
    std::raise(c.sig);
    EXPECT_EQ(c.request, platform::TakeQuitSignal());
    // Taking clears the request, so a second take finds none.
    EXPECT_EQ(platform::QuitRequest::kNone, platform::TakeQuitSignal());
  }
}

}  // namespace
