// The socket service the upload worker relies on, against servers on the
// loopback interface: a reply that never comes, a large request, a refused
// connection, a server that resets the connection, and the listener the
// servers are made of.
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/PlatformServices.h"
#include "platform/socket.h"
#include "platform/tcp_listener.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

uint32_t Loopback() { return platform::inet_addr("127.0.0.1"); }

class TcpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { KORU_SKIP_WITHOUT(platform::Service::kSockets); }
};

TEST_F(TcpSocketTest, CancelEndsABlockedReceiveFromAnotherThread) {
  LoopbackServer server([&server](platform::TcpSocket&, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(5ms);
  });
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect(Loopback(), server.Port()));
  ASSERT_EQ(4, sock.Send("x\n\n\n", 4));
  std::thread cutter([&sock] {
    std::this_thread::sleep_for(100ms);
    sock.Cancel();
  });
  const auto start = Clock::now();
  char buffer[16];
  EXPECT_EQ(-1, sock.Recv(buffer, sizeof buffer));
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(platform::SocketErrorCode(platform::SocketFailure::kCancelled), sock.GetLastError());
  EXPECT_TRUE(sock.IsCancelled());
  cutter.join();
  // Every later call fails at once as well; Cancel after Close is harmless.
  EXPECT_EQ(-1, sock.Send("y", 1));
  sock.Close();
  sock.Cancel();
}

// A connect made after the cut fails at once without reaching the server.
TEST_F(TcpSocketTest, CancelBeforeConnectFailsAtOnce) {
  LoopbackServer server([](platform::TcpSocket&, const std::string&) {});
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  sock.Cancel();
  EXPECT_FALSE(sock.Connect(Loopback(), server.Port()));
  EXPECT_EQ(platform::SocketErrorCode(platform::SocketFailure::kCancelled), sock.GetLastError());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TcpSocketTest, SendsLargeBuffersWhole) {
  LoopbackServer server([](platform::TcpSocket&, const std::string&) {});
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect(Loopback(), server.Port()));
  const std::string strBody(8 * 1024 * 1024, 'b');
  const std::string strRequest =
      "POST / HTTP/1.1\nContent-Length: " + std::to_string(strBody.size()) + "\n\n" + strBody;
  EXPECT_EQ(static_cast<int>(strRequest.size()),
            sock.Send(strRequest.data(), static_cast<int>(strRequest.size())));
  char c;
  EXPECT_EQ(0, sock.Recv(&c, 1));  // the server closes after reading it all
  sock.Close();
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ(strRequest.size(), server.Requests()[0].size());
}

TEST_F(TcpSocketTest, RefusedConnectReportsTheSystemError) {
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  EXPECT_FALSE(sock.Connect(Loopback(), LoopbackServer::ClosedPort()));
  EXPECT_EQ(platform::SocketErrorCode(platform::SocketFailure::kRefused), sock.GetLastError());
}

// A server that sends part of an answer and then resets the connection: the
// part arrives, then the reset is an error, not an orderly end.
TEST_F(TcpSocketTest, ResetByThePeerIsAnError) {
  if (!LoopbackServer::CanReset()) GTEST_SKIP() << "a server here cannot reset a connection";
  LoopbackServer server(
      [](platform::TcpSocket& connection, const std::string&) {
        LoopbackServer::SendAll(connection, "part");
        std::this_thread::sleep_for(100ms);
        connection.CloseWithReset();
      },
      LoopbackServer::Read::kHeadersOnly);
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect(Loopback(), server.Port()));
  const char request[] = "\n\nbody the server leaves unread";
  ASSERT_EQ(static_cast<int>(sizeof request - 1), sock.Send(request, sizeof request - 1));
  std::string received;
  char buffer[16];
  int n = 0;
  while ((n = sock.Recv(buffer, sizeof buffer)) > 0) received.append(buffer, n);
  EXPECT_EQ(-1, n);
  EXPECT_EQ(platform::SocketErrorCode(platform::SocketFailure::kReset), sock.GetLastError());
  EXPECT_EQ("part", received);
}

TEST_F(TcpSocketTest, ListenerHandsOverConnectionsAndIsCutOffFromAnotherThread) {
  platform::TcpListener listener;
  ASSERT_TRUE(listener.Listen(Loopback(), 0, 4));
  ASSERT_NE(0, listener.Port());

  platform::TcpSocket client;
  ASSERT_TRUE(client.Create());
  ASSERT_TRUE(client.Connect(Loopback(), listener.Port()));
  platform::TcpSocket accepted;
  ASSERT_TRUE(listener.Accept(accepted));
  ASSERT_EQ(5, client.Send("hello", 5));
  char buffer[8];
  ASSERT_EQ(5, accepted.Recv(buffer, sizeof buffer));
  EXPECT_EQ("hello", std::string(buffer, 5));
  accepted.Close();
  EXPECT_EQ(0, client.Recv(buffer, sizeof buffer));

  // A second listener on the same port is refused while the first listens.
  platform::TcpListener second;
  EXPECT_FALSE(second.Listen(Loopback(), listener.Port(), 4));
  EXPECT_NE(0, second.GetLastError());

  std::thread cutter([&listener] {
    std::this_thread::sleep_for(100ms);
    listener.Cancel();
  });
  const auto start = Clock::now();
  platform::TcpSocket never;
  EXPECT_FALSE(listener.Accept(never));
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_FALSE(never.IsValid());
  cutter.join();
}

}  // namespace
