/*
 * Gives each test a fresh client tree under /tmp and runs the test with client/data as the current
 * directory. It points the command manager's module directory and the log at this tree, writes a
 * netcheck.ini holding the key, and sets the global server name and address used for placeholder
 * filling. TearDown undoes the process-wide settings and deletes the tree. The helpers read and
 * write files relative to the client folder, seal text under kKey, and read back the log as raw
 * bytes.
 */
#include "config_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/check/CNetChk_CryptContainer.h"
#include "platform/file_system.h"

const char* const ConfigFixture::kKey = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";

void ConfigFixture::SetUp() {
  // Kernel boxes answer "ignore" and print to the error stream.
  setenv("KORU_MSGBOX_ANSWER", "ignore", 1);
  // mkdtemp rewrites the X's in place, so the pattern has to be a writable array and not a
  // literal.
  char pattern[] = "/tmp/koru_cfg_XXXXXX";
  root_ = mkdtemp(pattern);
  client_ = root_ + "/client/";
  // Parents come before children because mkdir makes only the last part of a path.
  for (const char* dir : {"/client", "/client/patch", "/client/data", "/client/data/log",
                          "/client/data/config", "/client/data/config/sys"}) {
    mkdir((root_ + dir).c_str(), 0755);
  }
  // Relative paths such as ./config/sys/NetChkOption.csv in the old-table tests resolve against
  // this folder.
  ASSERT_EQ(0, chdir((client_ + "data").c_str()));
  CNetChk_CommandMgr::SetModuleDirectoryForTest(client_);
  // A default ini with CRLF line ends; tests that call WriteIni overwrite it.
  WriteIni(std::string("[netcheck]\r\nCommandListKey=") + kKey + "\r\n");
  CKEKernal_Log& log = CKEKernal_Log::Get();
  log.ResetFileForTest();
  log.Configure("NetCheck");
  // The tests see these as the #FILE# name 一区.txt and the #IP# value 1.2.3.4.
  g_DetailInfo.m_strServerName = "一区";
  g_DetailInfo.m_strServerIP = "1.2.3.4";
}

void ConfigFixture::TearDown() {
  CKEKernal_Log::Get().ResetFileForTest();
  CNetChk_CommandMgr::SetModuleDirectoryForTest("");
  // Leaves the temporary folder before it is deleted.
  chdir("/");
  // Write permission is restored first so files a test made read-only can still be removed.
  std::system(("chmod -R u+w " + root_ + " 2>/dev/null; rm -rf " + root_).c_str());
}

void ConfigFixture::WriteClientFile(const std::string& relative, const std::string& bytes) {
  std::ofstream out(client_ + relative, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ConfigFixture::ReadClientFile(const std::string& relative) {
  std::ifstream in(client_ + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ConfigFixture::ClientFileExists(const std::string& relative) {
  struct stat st;
  return stat((client_ + relative).c_str(), &st) == 0;
}

void ConfigFixture::WriteIni(const std::string& body) { WriteClientFile("data/netcheck.ini", body); }

void ConfigFixture::WriteUpdateUrls(const std::string& elements) {
  WriteClientFile("patch/update_url.xml", "<?xml version=\"1.0\"?>\n<update>\n" + elements + "</update>\n");
}

// The result of Seal is ignored; with the 32-byte kKey it yields a container, and an empty string
// otherwise.
std::string ConfigFixture::Seal(const std::string& plain) {
  std::string sealed;
  CNetChk_CryptContainer::Seal(plain, kKey, sealed);
  return sealed;
}

std::string ConfigFixture::LogText() {
  const std::string& path = CKEKernal_Log::Get().GetFilePath();
  // No log path yet counts as an empty log.
  if (path.empty()) return "";
  std::ifstream in(platform::ToHostPath(path.c_str()), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search is on raw bytes, so the expected text must be in the log's encoding.
bool ConfigFixture::LogHas(const std::string& gbk) { return LogText().find(gbk) != std::string::npos; }
