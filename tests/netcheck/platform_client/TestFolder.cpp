/*
 * Gives each test a throwaway folder under /tmp with log/ and config/sys/ already made. The
 * process moves into that folder for the test's life and the log starts a fresh file there. The
 * destructor restores the old working folder and deletes the tree. LogText then reads back
 * whatever the log wrote into the folder.
 */
#include "TestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KE_Kernal/misc/KEKernal_Log.h"

TestFolder::TestFolder() {
  char szOld[PATH_MAX];
  // The old folder is remembered only if getcwd succeeds; otherwise the destructor stays where it
  // is.
  if (::getcwd(szOld, sizeof szOld)) m_strOldDir = szOld;
  char szPattern[] = "/tmp/koru_upload_XXXXXX";
  m_strPath = ::mkdtemp(szPattern);
  ::mkdir((m_strPath + "/log").c_str(), 0755);
  ::mkdir((m_strPath + "/config").c_str(), 0755);
  ::mkdir((m_strPath + "/config/sys").c_str(), 0755);
  // The log and the code under test use paths relative to the working folder, so a failed chdir
  // ends the run instead of writing elsewhere.
  if (::chdir(m_strPath.c_str()) != 0) std::abort();
  // The log file is reset before Configure so the new folder gets its own file; the destructor
  // resets it again before the folder is deleted.
  CKEKernal_Log::Get().ResetFileForTest();
  CKEKernal_Log::Get().Configure("NetCheck");
}

TestFolder::~TestFolder() {
  CKEKernal_Log::Get().ResetFileForTest();
  if (!m_strOldDir.empty() && ::chdir(m_strOldDir.c_str()) != 0) std::abort();
  std::system(("rm -rf '" + m_strPath + "'").c_str());
}

void TestFolder::WriteFile(const std::string& strRelative, const std::string& strContent) {
  std::ofstream out(m_strPath + "/" + strRelative, std::ios::binary);
  out << strContent;
}

bool TestFolder::Exists(const std::string& strRelative) const {
  struct stat st;
  return ::stat((m_strPath + "/" + strRelative).c_str(), &st) == 0;
}

void TestFolder::Remove(const std::string& strRelative) {
  ::unlink((m_strPath + "/" + strRelative).c_str());
}

std::string TestFolder::LogText() const {
  const std::string& strPath = CKEKernal_Log::Get().GetFilePath();
  if (strPath.empty()) return std::string();
  // Drops the first two characters of the log's path and turns backslashes into slashes before
  // joining it to the folder.
  std::string strHost = m_strPath + "/" + strPath.substr(2);
  for (char& c : strHost)
    if (c == '\\') c = '/';
  std::ifstream in(strHost, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes past each match, so overlapping matches are not counted; for example "aaa"
// holds "aa" once.
int CountOf(const std::string& strText, const std::string& strNeedle) {
  int n = 0;
  for (size_t pos = strText.find(strNeedle); pos != std::string::npos;
       pos = strText.find(strNeedle, pos + strNeedle.size()))
    ++n;
  return n;
}
