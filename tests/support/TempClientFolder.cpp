#include "support/TempClientFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/file_system.h"

TempClientFolder::TempClientFolder(const char* szLogName) {
  char szOld[PATH_MAX];
  if (::getcwd(szOld, sizeof szOld)) m_strOldDir = szOld;
  char szPattern[] = "/tmp/koru_test_XXXXXX";
  if (!::mkdtemp(szPattern)) std::abort();
  m_strRoot = szPattern;
  m_strClient = m_strRoot + "/client/";
  for (const char* szDir : {"client", "client/patch", "client/data", "client/data/log",
                            "client/data/config", "client/data/config/sys",
                            "client/data/config/gui"})
    ::mkdir((m_strRoot + "/" + szDir).c_str(), 0755);
  if (::chdir(Data().c_str()) != 0) std::abort();
  CKEKernal_Log::Get().ResetFileForTest();
  CKEKernal_Log::Get().Configure(szLogName);
}

TempClientFolder::~TempClientFolder() {
  CKEKernal_Log::Get().ResetFileForTest();
  if (::chdir(m_strOldDir.empty() ? "/" : m_strOldDir.c_str()) != 0) std::abort();
  std::system(("chmod -R u+w '" + m_strRoot + "' 2>/dev/null; rm -rf '" + m_strRoot + "'").c_str());
}

void TempClientFolder::WriteClientFile(const std::string& strRelative,
                                       const std::string& strBytes) const {
  WriteTestFile(m_strClient + strRelative, strBytes);
}

std::string TempClientFolder::ReadClientFile(const std::string& strRelative) const {
  return ReadTestFile(m_strClient + strRelative);
}

bool TempClientFolder::ClientFileExists(const std::string& strRelative) const {
  return TestFileExists(m_strClient + strRelative);
}

void TempClientFolder::WriteDataFile(const std::string& strRelative,
                                     const std::string& strBytes) const {
  WriteTestFile(Data() + "/" + strRelative, strBytes);
}

std::string TempClientFolder::LogText() const {
  const std::string& strPath = CKEKernal_Log::Get().GetFilePath();
  if (strPath.empty()) return std::string();
  return ReadTestFile(platform::ToHostPath(strPath.c_str()));
}

bool TempClientFolder::LogHas(const std::string& strGbk) const {
  return LogText().find(strGbk) != std::string::npos;
}

std::string ReadTestFile(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteTestFile(const std::string& strPath, const std::string& strBytes) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out << strBytes;
}

bool TestFileExists(const std::string& strPath) {
  struct stat st;
  return ::stat(strPath.c_str(), &st) == 0;
}

int CountOf(const std::string& strText, const std::string& strNeedle) {
  int n = 0;
  for (size_t pos = strText.find(strNeedle); pos != std::string::npos;
       pos = strText.find(strNeedle, pos + strNeedle.size()))
    ++n;
  return n;
}
