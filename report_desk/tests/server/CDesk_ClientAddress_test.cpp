#include "CDesk_ClientAddress.h"

#include <gtest/gtest.h>

#include "CDesk_PostLimiter.h"

namespace {

struct AddressCase {
  const char* szPeer;
  const char* szForwarded;  // nullptr: no header
  const char* szExpected;
};

TEST(ClientAddress, ForwardedAddressOnlyFromTrustedProxies) {
  const CDesk_ClientAddress address({"10.0.0.1", "10.0.0.2"});
  const AddressCase cases[] = {
      {"203.0.113.9", nullptr, "203.0.113.9"},
      {"203.0.113.9", "198.51.100.7", "203.0.113.9"},  // not a proxy: its header is ignored
      {"10.0.0.1", "198.51.100.7", "198.51.100.7"},
      {"10.0.0.1", "1.2.3.4, 198.51.100.7, 10.0.0.2", "198.51.100.7"},  // rightmost untrusted hop
      {"10.0.0.1", "10.0.0.2", "10.0.0.1"},                             // only proxies
      {"10.0.0.1", "junk, 198.51.100.7", "198.51.100.7"},
      {"10.0.0.1", "198.51.100.7, <script>", "10.0.0.1"},  // a hop that is no address
      {"10.0.0.1", "2001:db8::1", "2001:db8::1"},
  };
  for (const AddressCase& c : cases) {
    const std::string forwarded = c.szForwarded ? c.szForwarded : "";
    EXPECT_EQ(address.Resolve(c.szPeer, c.szForwarded ? &forwarded : nullptr), c.szExpected)
        << c.szPeer << " / " << forwarded;
  }
}

TEST(PostLimiter, AllowsTheRateAndRefillsOverTime) {
  CDesk_PostLimiter limiter(3);
  EXPECT_TRUE(limiter.Allow("a", 1000));
  EXPECT_TRUE(limiter.Allow("a", 1000));
  EXPECT_TRUE(limiter.Allow("a", 1000));
  EXPECT_FALSE(limiter.Allow("a", 1000));
  EXPECT_TRUE(limiter.Allow("b", 1000));  // another address has its own bucket
  EXPECT_TRUE(limiter.Allow("a", 1000 + 20000));  // one post back every 20 s
  EXPECT_FALSE(limiter.Allow("a", 1000 + 20000));
  // Full buckets are dropped once a minute has passed.
  limiter.Allow("c", 1000 + 200000);
  EXPECT_EQ(limiter.TrackedAddresses(), 1u);
}

}  // namespace
