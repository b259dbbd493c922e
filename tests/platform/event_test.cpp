/*
 * Checks platform::Event: a manual-reset event stays set through any number of waits until Reset,
 * while an auto-reset one is cleared by one successful wait.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(EventTest, ManualAndAutoReset) {
  platform::Event manual(true, false);
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(10));

  platform::Event automatic(false, true);
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));
  std::thread setter([&automatic] {
    std::this_thread::sleep_for(50ms);
    automatic.Set();
  });
  // Blocks until the setter thread's Set, about 50 ms later.
  EXPECT_TRUE(automatic.Wait(platform::Event::kInfinite));
  setter.join();
}

}  // namespace
