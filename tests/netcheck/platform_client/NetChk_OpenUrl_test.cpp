#include "netcheck/platform_client/NetChk_OpenUrl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempClientFolder.h"

namespace {

// Replaces PATH with a folder of the test's own programs while it lives.
class FakeDesktop {
 public:
  explicit FakeDesktop(const std::string& strDir) : m_strDir(strDir + "/bin") {
    const char* szPath = std::getenv("PATH");
    m_strOldPath = szPath ? szPath : "";
    ::mkdir(m_strDir.c_str(), 0755);
    ::setenv("PATH", m_strDir.c_str(), 1);
  }
  ~FakeDesktop() { ::setenv("PATH", m_strOldPath.c_str(), 1); }

  // A program that writes its arguments, one per line, to <name>.args and
  // exits with nExit.
  std::string AddProgram(const std::string& strName, int nExit) {
    const std::string strPath = m_strDir + "/" + strName;
    std::ofstream(strPath) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                           << strPath << ".args'\nexit " << nExit << "\n";
    ::chmod(strPath.c_str(), 0755);
    return strPath;
  }

  // The arguments a program was started with, once it has written them.
  std::string ArgsOf(const std::string& strName) const {
    const std::string strPath = m_strDir + "/" + strName + ".args";
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(strPath);
      if (in) {
        std::stringstream s;
        s << in.rdbuf();
        if (!s.str().empty()) return s.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
  }

 private:
  std::string m_strDir;
  std::string m_strOldPath;
};

// Shell characters in the address must reach the program as plain text.
const char kUrl[] = "http://127.0.0.1/a?b=1&c=$(touch x);y";

TEST(OpenUrlTest, DesktopHandlerOpensTheAddress) {
  TempClientFolder folder;
  FakeDesktop desktop(folder.Data());
  desktop.AddProgram("xdg-open", 0);
  EXPECT_TRUE(OpenUrlWithBrowser(kUrl, folder.Data() + "/bin/no-browser"));
  EXPECT_EQ(std::string(kUrl) + "\n", desktop.ArgsOf("xdg-open"));
  EXPECT_FALSE(TestFileExists(folder.Data() + "/" + "x"));
}

TEST(OpenUrlTest, FallsBackToTheFixedBrowser) {
  TempClientFolder folder;
  FakeDesktop desktop(folder.Data());
  desktop.AddProgram("xdg-open", 3);
  const std::string strBrowser = desktop.AddProgram("browser", 0);
  EXPECT_TRUE(OpenUrlWithBrowser(kUrl, strBrowser));
  EXPECT_EQ(std::string(kUrl) + "\n", desktop.ArgsOf("browser"));
  EXPECT_EQ(std::string::npos, folder.LogText().find("打开url"));
}

TEST(OpenUrlTest, FailureLogsTheWholeCommandLine) {
  TempClientFolder folder;
  FakeDesktop desktop(folder.Data());  // no xdg-open at all
  const std::string strBrowser = folder.Data() + "/bin/no-browser";
  EXPECT_FALSE(OpenUrlWithBrowser("http://127.0.0.1/", strBrowser));
  EXPECT_NE(std::string::npos,
            folder.LogText().find("[WL_ERROR] [M_Logic]打开url[" + strBrowser +
                                  " http://127.0.0.1/]失败，错误码[2]"));
}

}  // namespace
