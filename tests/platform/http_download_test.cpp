// Downloading one address into memory from servers on the loopback
// interface: the whole body, what a failure keeps, and the bad servers a
// download must not wait for: one that never answers, one that stops half
// way, one that closes early, one that never ends, one that drips its bytes,
// and the caller's stop request, which must end a download a slow server
// holds within a fraction of a second.
#include "platform/http_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/LoopbackHttpServer.h"
#include "support/PlatformServices.h"
#include "support/UnopenableUrls.h"

namespace {

using Mode = LoopbackHttpServer::Mode;
using Stage = platform::HttpDownloadStage;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A server sending one byte every five seconds never trips the silence limit;
// the stop request ends the download within a tenth of a second of being
// asked, keeping what arrived.
TEST(HttpDownloadStopTest, AStopRequestEndsASlowDownloadAtOnce) {
  KORU_SKIP_WITHOUT(platform::Service::kDownloads);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/slow", LoopbackHttpServer::Mode::kSlowTrickle, 200, "slow");
  platform::HttpDownloadOptions options;
  const Clock::time_point start = Clock::now();
  int asked = 0;
  options.pfnStopRequested = [&] {
    ++asked;
    return SecondsSince(start) > 0.5;
  };
  std::string out;
  const platform::HttpDownloadResult result = platform::HttpDownloadToMemory(server.Url("/slow"), out, options);
  EXPECT_EQ(platform::HttpDownloadStage::kStopped, result.eStage);
  EXPECT_NE(0, result.nError);
  EXPECT_LT(SecondsSince(start), 1.5);
  EXPECT_GE(asked, 3);  // asked again and again while the server stayed quiet
  EXPECT_EQ("s", out);
}

TEST(HttpDownloadStopTest, AStopRequestedBeforehandSendsNoRequest) {
  KORU_SKIP_WITHOUT(platform::Service::kDownloads);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/list", LoopbackHttpServer::Mode::kReply, 200, "list");
  platform::HttpDownloadOptions options;
  options.pfnStopRequested = [] { return true; };
  std::string out;
  EXPECT_EQ(platform::HttpDownloadStage::kStopped,
            platform::HttpDownloadToMemory(server.Url("/list"), out, options).eStage);
  EXPECT_EQ(0, server.Hits("/list"));

  options.pfnStopRequested = [] { return false; };
  EXPECT_EQ(platform::HttpDownloadStage::kDone,
            platform::HttpDownloadToMemory(server.Url("/list"), out, options).eStage);
  EXPECT_EQ("list", out);
}

platform::HttpDownloadOptions ShortOptions() {
  platform::HttpDownloadOptions options;
  options.nConnectTimeoutMs = 1000;
  options.nReceiveTimeoutMs = 1000;
  options.nTotalTimeoutMs = 2000;
  options.uMaxBytes = 100000;
  return options;
}

TEST(HttpDownloadTest, WholeBodiesOfAnyStatusArriveAppended) {
  KORU_SKIP_WITHOUT(platform::Service::kDownloads);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  server.Route("/big", Mode::kReply, 200, big);
  server.Route("/chunked", Mode::kChunked, 200, big.substr(0, 123457));
  server.Route("/error", Mode::kReply, 500, "<html>server error</html>");
  platform::HttpDownloadOptions options = ShortOptions();
  options.uMaxBytes = big.size();  // a body of exactly the bound is whole

  std::string out = "kept:";
  platform::HttpDownloadResult result = platform::HttpDownloadToMemory(server.Url("/big"), out, options);
  EXPECT_EQ(Stage::kDone, result.eStage) << result.strError;
  EXPECT_EQ(200, result.nHttpStatus);
  EXPECT_TRUE(out == "kept:" + big);
  out.clear();
  result = platform::HttpDownloadToMemory(server.Url("/chunked"), out, options);
  EXPECT_EQ(Stage::kDone, result.eStage) << result.strError;
  EXPECT_TRUE(out == big.substr(0, 123457));
  out.clear();
  result = platform::HttpDownloadToMemory(server.Url("/error"), out, options);
  EXPECT_EQ(Stage::kDone, result.eStage) << result.strError;
  EXPECT_EQ(500, result.nHttpStatus);
  EXPECT_EQ("<html>server error</html>", out);

  // A fresh copy, no agent name.
  const std::string request = server.Requests().at(0);
  EXPECT_EQ(0u, request.find("GET /big HTTP/1.1\r\n")) << request;
  EXPECT_NE(std::string::npos, request.find("Pragma: no-cache\r\n")) << request;
  EXPECT_EQ(std::string::npos, request.find("User-Agent")) << request;
}

// Each bad server ends the download as a failure of the right stage within
// its time limit, keeping what arrived.
TEST(HttpDownloadTest, BadServersEndInTime) {
  KORU_SKIP_WITHOUT(platform::Service::kDownloads);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/hang", Mode::kHang, 200, "");
  server.Route("/half", Mode::kHeadersThenHang, 200, std::string(1000, 'h'));
  server.Route("/early", Mode::kHeadersThenClose, 200, std::string(1000, 'c'));
  server.Route("/endless", Mode::kEndless, 200, std::string(65536, 'e'));
  server.Route("/trickle", Mode::kTrickle, 200, "t");
  struct Case {
    const char* path;
    Stage eStage;
    size_t uMinKept;  // bytes that arrive before the failure, at least
    size_t uMaxKept;
  };
  const Case cases[] = {
      {"/hang", Stage::kOpenUrl, 0, 0},        // a reply that never comes
      {"/half", Stage::kRead, 500, 500},       // silence half way through
      {"/early", Stage::kRead, 500, 500},      // the server closes early
      {"/endless", Stage::kRead, 1, 100000},   // over the byte bound
      {"/trickle", Stage::kRead, 1, 100000},   // never quiet, never done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out;
    const Clock::time_point start = Clock::now();
    const platform::HttpDownloadResult result =
        platform::HttpDownloadToMemory(server.Url(c.path), out, ShortOptions());
    EXPECT_LT(SecondsSince(start), 4.0);
    EXPECT_EQ(c.eStage, result.eStage) << result.strError;
    EXPECT_NE(0, result.nError);
    EXPECT_FALSE(result.strError.empty());
    EXPECT_GE(out.size(), c.uMinKept);
    EXPECT_LE(out.size(), c.uMaxKept);
  }
}

TEST(HttpDownloadTest, UnreachableAndUnsupportedAddressesFailToOpen) {
  KORU_SKIP_WITHOUT(platform::Service::kDownloads);
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  const int closedPort = server.Port();
  server.Stop();
  for (const std::string& url : UnopenableUrls(closedPort)) {
    std::string out;
    const platform::HttpDownloadResult result = platform::HttpDownloadToMemory(url, out, ShortOptions());
    EXPECT_EQ(Stage::kOpenUrl, result.eStage) << url;
    EXPECT_NE(0, result.nError) << url;
    EXPECT_TRUE(out.empty()) << url;
  }
}

}  // namespace
