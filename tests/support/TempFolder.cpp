#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

TempFolder::TempFolder(const char* szTag) {
  std::string strPattern = std::string("/tmp/koru_") + szTag + "_XXXXXX";
  if (!::mkdtemp(&strPattern[0])) std::abort();
  m_strPath = strPattern;
}

TempFolder::~TempFolder() {
  if (!m_strOldDir.empty() && ::chdir(m_strOldDir.c_str()) != 0) std::abort();
  std::system(("chmod -R u+w '" + m_strPath + "' 2>/dev/null; rm -rf '" + m_strPath + "'").c_str());
}

void TempFolder::Write(const std::string& strRelative, const std::string& strBytes) const {
  const size_t uSlash = strRelative.rfind('/');
  if (uSlash != std::string::npos) MakeFolders(strRelative.substr(0, uSlash));
  WriteTestFile(PathOf(strRelative), strBytes);
}

std::string TempFolder::Read(const std::string& strRelative) const {
  return ReadTestFile(PathOf(strRelative));
}

void TempFolder::MakeFolders(const std::string& strRelative) const {
  for (size_t i = strRelative.find('/'); ; i = strRelative.find('/', i + 1)) {
    ::mkdir(PathOf(strRelative.substr(0, i)).c_str(), 0755);
    if (i == std::string::npos) break;
  }
}

void TempFolder::Enter(const std::string& strRelative) {
  if (m_strOldDir.empty()) {
    char szOld[PATH_MAX];
    m_strOldDir = ::getcwd(szOld, sizeof szOld) ? szOld : "/";
  }
  const std::string strDir = strRelative.empty() ? m_strPath : PathOf(strRelative);
  if (::chdir(strDir.c_str()) != 0) std::abort();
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
