// The https side of the URL download on Linux: an HTTPS server on the
// loopback interface with a certificate of a test authority made here. The
// download must refuse it while the authority is unknown and accept it once
// trusted (the trust anchors of a file are a Linux option; Windows uses the
// system store).
#include "platform/http_download.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "support/TempFolder.h"

namespace {

// Serves the folder named by its first argument over TLS on a free loopback port, and prints that
// port, flushed, as its first output line for the parent to read.
const char* const kServerScript = R"(
import http.server, os, ssl, sys
os.chdir(sys.argv[1])
server = http.server.HTTPServer(("127.0.0.1", 0), http.server.SimpleHTTPRequestHandler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain("server.pem", "server.key")
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class HttpsDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips before making anything when either tool is absent, since command -v fails for a
    // missing one.
    if (std::system("command -v openssl >/dev/null && command -v python3 >/dev/null") != 0) {
      GTEST_SKIP() << "openssl or python3 missing";
    }
    folder_ = std::make_unique<TempFolder>("https");
    dir_ = folder_->Path();
    const std::string commands =
        "cd " + dir_ +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2"
        " -subj '/CN=KORU test authority' 2>/dev/null"
        " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr"
        " -subj '/CN=127.0.0.1' 2>/dev/null"
        " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext.cnf"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
        " -out server.pem -days 2 -extfile ext.cnf 2>/dev/null"
        " && printf 'secure list' > net_check.xml";
    ASSERT_EQ(0, std::system(commands.c_str()));
    folder_->Write("server.py", kServerScript);

    int out[2];
    ASSERT_EQ(0, pipe(out));
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    // The child sends its standard output into the pipe and becomes the server; _exit(127) is
    // reached only if execlp fails.
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execlp("python3", "python3", (dir_ + "/server.py").c_str(), dir_.c_str(), nullptr);
      _exit(127);
    }
    // Closing the parent's write end lets the read below see end of file, and fail, if the child
    // dies before printing the port.
    close(out[1]);
    FILE* line = fdopen(out[0], "r");
    ASSERT_EQ(1, std::fscanf(line, "%d", &port_));
    std::fclose(line);
  }

  void TearDown() override {
    // pid_ stays -1 when SetUp skipped or stopped before forking; the child is reaped before its
    // folder is removed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    folder_.reset();
  }

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/net_check.xml"; }

  std::unique_ptr<TempFolder> folder_;
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST_F(HttpsDownloadTest, RefusesAnUnknownAuthorityAndAcceptsATrustedOne) {
  platform::HttpDownloadOptions options;
  options.nConnectTimeoutMs = 5000;
  options.nReceiveTimeoutMs = 5000;
  std::string out;
  platform::HttpDownloadResult refused = platform::HttpDownloadToMemory(Url(), out, options);
  // With no trust anchor given, the certificate check fails while opening the URL.
  EXPECT_EQ(platform::HttpDownloadStage::kOpenUrl, refused.eStage);
  EXPECT_NE(0, refused.nError);
  EXPECT_TRUE(out.empty());

  // Trusting the test authority makes the same server acceptable.
  options.strCaFile = dir_ + "/ca.pem";
  platform::HttpDownloadResult accepted = platform::HttpDownloadToMemory(Url(), out, options);
  EXPECT_EQ(platform::HttpDownloadStage::kDone, accepted.eStage) << accepted.strError;
  EXPECT_EQ(200, accepted.nHttpStatus);
  EXPECT_EQ("secure list", out);
}

}  // namespace
