#include "platform/thread.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(ThreadTest, WorkerRunsWithItsOwnSignalStack) {
  // Without one a stack overflow on the worker could not be reported.
  platform::Thread thread;
  bool bHasStack = false;
  ASSERT_TRUE(thread.Start([&bHasStack] {
    stack_t current;
    bHasStack = ::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE);
  }));
  thread.Join();
  EXPECT_TRUE(bHasStack);
  EXPECT_FALSE(thread.IsStarted());
}

}  // namespace
