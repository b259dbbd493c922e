// The socket, event and thread services the upload worker relies on.
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/LoopbackServer.h"
#include "platform/event.h"
#include "platform/socket.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;

TEST(TcpSocketTest, CancelEndsABlockedReceiveFromAnotherThread) {
  LoopbackServer server([&server](int, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(5ms);
  });
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect(platform::inet_addr("127.0.0.1"), server.Port()));
  ASSERT_EQ(4, sock.Send("x\n\n\n", 4));
  std::thread cutter([&sock] {
    std::this_thread::sleep_for(100ms);
    sock.Cancel();
  });
  char buffer[16];
  EXPECT_EQ(-1, sock.Recv(buffer, sizeof buffer));
  EXPECT_EQ(ECANCELED, sock.GetLastError());
  cutter.join();
  // Every later call fails at once as well; Cancel after Close is harmless.
  EXPECT_EQ(-1, sock.Send("y", 1));
  sock.Close();
  sock.Cancel();
}

TEST(TcpSocketTest, SendsLargeBuffersWhole) {
  LoopbackServer server([](int fd, const std::string&) {});
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  ASSERT_TRUE(sock.Connect(platform::inet_addr("127.0.0.1"), server.Port()));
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

TEST(TcpSocketTest, RefusedConnectReportsTheSystemError) {
  platform::TcpSocket sock;
  ASSERT_TRUE(sock.Create());
  EXPECT_FALSE(sock.Connect(platform::inet_addr("127.0.0.1"), LoopbackServer::ClosedPort()));
  EXPECT_EQ(ECONNREFUSED, sock.GetLastError());
}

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
  EXPECT_TRUE(automatic.Wait(platform::Event::kInfinite));
  setter.join();
}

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
