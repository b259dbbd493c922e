// Named events: a signal is seen once by a watcher, whether the watcher
// opened the event before or after it was set.
#include "platform/named_event.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "support/PlatformServices.h"

namespace {

TEST(NamedEvent, SignalledEventIsSeenOnceByAWatcher) {
  KORU_SKIP_WITHOUT(platform::Service::kFaultHandler);
  const std::string name =
      "KORUCrashTestEvent:" + std::to_string(platform::GetCurrentProcessId());
  EXPECT_FALSE(platform::WaitNamedEvent(name.c_str(), 0));
  ASSERT_TRUE(platform::SignalNamedEvent(name.c_str()));
  EXPECT_TRUE(platform::WaitNamedEvent(name.c_str(), 1000));
  EXPECT_FALSE(platform::WaitNamedEvent(name.c_str(), 10));
  // A second signal is seen again.
  ASSERT_TRUE(platform::SignalNamedEvent(name.c_str()));
  EXPECT_TRUE(platform::WaitNamedEvent(name.c_str(), 0));
  EXPECT_TRUE(platform::RemoveNamedEvent(name.c_str()));
}

}  // namespace
