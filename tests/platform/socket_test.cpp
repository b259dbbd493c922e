#include "platform/socket.h"

#include <gtest/gtest.h>

#include <string>

#include "support/PlatformServices.h"

namespace {

// A label longer than 63 characters never resolves and is refused without
// asking a name server.
const std::string kUnresolvable = std::string(70, 'x') + ".invalid";

TEST(SocketTest, DottedAddressConversion) {
  struct Case {
    const char* text;
    uint32_t expected;  // network byte order as it lies in memory
  };
  const Case cases[] = {
      {"127.0.0.1", 0x0100007Fu},
      {"10.1.2.3", 0x0302010Au},
      {"255.255.255.255", platform::INADDR_NONE_VALUE},
      {"abc", platform::INADDR_NONE_VALUE},
      {"", platform::INADDR_NONE_VALUE},
      {"1.2.3.256", platform::INADDR_NONE_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, platform::inet_addr(c.text));
  }
  EXPECT_EQ(platform::INADDR_NONE_VALUE, platform::inet_addr(nullptr));
  EXPECT_EQ("127.0.0.1", platform::inet_ntoa(0x0100007Fu));
  EXPECT_EQ("10.1.2.3", platform::inet_ntoa(platform::inet_addr("10.1.2.3")));
}

TEST(SocketTest, StartUpAndLookup) {
  KORU_SKIP_WITHOUT(platform::Service::kSockets);
  EXPECT_EQ(0, platform::WSAStartup(0x0202));
  uint32_t address = 0;
  int error = -1;
  ASSERT_TRUE(platform::GetHostByName("127.0.0.1", &address, &error));
  EXPECT_EQ(0x0100007Fu, address);
  EXPECT_EQ(0, error);
  ASSERT_TRUE(platform::GetHostByName("localhost", &address, &error));
  EXPECT_EQ(0x7Fu, address & 0xFFu);  // 127.x.x.x
  // An empty name is the local host, as Windows looks it up.
  EXPECT_TRUE(platform::GetHostByName("", &address, &error));

  EXPECT_FALSE(platform::GetHostByName(kUnresolvable.c_str(), &address, &error));
  EXPECT_GE(error, platform::WsaError::kHostNotFound);
  EXPECT_LE(error, platform::WsaError::kNoData);
  EXPECT_EQ(error, platform::WSAGetLastError());
  EXPECT_EQ(0, platform::WSACleanup());
}

}  // namespace
