// Sending a file to an address as the crash reporter sends its dumps: one
// HTTP PUT of the whole file to a server on the loopback interface, an error
// status counted as a failure, a server that never answers given up on in
// time, a file: address written directly.
#include "platform/url_upload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "support/LoopbackServer.h"
#include "support/PlatformServices.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

class UrlUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kDownloads);
    m_strDump = std::string("KORU crash dump\n") + std::string(70000, 'd');
    m_Folder.Write("dump.dmp", m_strDump);
    m_pFile = platform::OpenFile(m_Folder.PathOf("dump.dmp").c_str(), "rb");
    ASSERT_NE(nullptr, m_pFile);
    // The reporter may have read the stream before: the upload starts over.
    std::fgetc(m_pFile);
    m_Options.bVerbose = false;
  }
  void TearDown() override {
    if (m_pFile) std::fclose(m_pFile);
  }
  std::string Url(const LoopbackServer& server) const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/crash/x.dmp";
  }

  TempFolder m_Folder{"upload"};
  std::string m_strDump;
  FILE* m_pFile = nullptr;
  platform::UrlUploadOptions m_Options;
};

TEST_F(UrlUploadTest, PutsTheWholeFileAndReadsTheStatus) {
  struct {
    const char* szAnswer;
    bool bAccepted;
  } cases[] = {
      {"HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true},
      {"HTTP/1.1 500 Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.szAnswer);
    const std::string strAnswer = c.szAnswer;
    LoopbackServer server([strAnswer](platform::TcpSocket& connection, const std::string&) {
      LoopbackServer::SendAll(connection, strAnswer);
    });
    EXPECT_EQ(c.bAccepted, platform::UploadStreamToUrl(m_pFile, Url(server), m_Options));
    ASSERT_EQ(1u, server.Requests().size());
    const std::string request = server.Requests()[0];
    EXPECT_EQ(0u, request.find("PUT /crash/x.dmp HTTP/1.1\r\n")) << request;
    ASSERT_GE(request.size(), m_strDump.size());
    EXPECT_TRUE(request.compare(request.size() - m_strDump.size(), m_strDump.size(), m_strDump) == 0);
  }
}

TEST_F(UrlUploadTest, ASilentServerIsGivenUpOnInTime) {
  LoopbackServer server([&server](platform::TcpSocket&, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(5ms);
  });
  m_Options.nTransferTimeoutMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform::UploadStreamToUrl(m_pFile, Url(server), m_Options));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST_F(UrlUploadTest, EmptyAndFileAddresses) {
  EXPECT_FALSE(platform::UploadStreamToUrl(m_pFile, "", m_Options));
  m_Folder.MakeFolders("up");
  EXPECT_TRUE(platform::UploadStreamToUrl(m_pFile, "file://" + m_Folder.PathOf("up/x.dmp"), m_Options));
  EXPECT_TRUE(m_strDump == m_Folder.Read("up/x.dmp"));
  EXPECT_FALSE(
      platform::UploadStreamToUrl(m_pFile, "file://" + m_Folder.PathOf("nowhere/x.dmp"), m_Options));
}

}  // namespace
