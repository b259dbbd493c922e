// A throw-away folder in the system's folder for temporary files (/tmp) for one test: created empty, removed with
// everything in it (write-protected files too) at the end. Enter() makes it
// the process's current directory until then.
#pragma once

#include <string>

class TempFolder {
 public:
  // szTag names the folder (/tmp/koru_<tag>_XXXXXX) so a leftover tells whose it is.
  // The path is written with '/' on every system.
  explicit TempFolder(const char* szTag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing '/'.
  const std::string& Path() const { return m_strPath; }
  std::string PathOf(const std::string& strRelative) const { return m_strPath + "/" + strRelative; }

  // Writes a file by a path relative to the folder, creating its folders.
  void Write(const std::string& strRelative, const std::string& strBytes) const;
  std::string Read(const std::string& strRelative) const;
  void MakeFolders(const std::string& strRelative) const;

  // Moves the process into the folder (or a folder below it); the old
  // current directory comes back when the folder goes.
  void Enter(const std::string& strRelative = "");

 private:
  std::string m_strPath;
  std::string m_strOldDir;
};

// Whole-file helpers on host paths.
std::string ReadTestFile(const std::string& strPath);
void WriteTestFile(const std::string& strPath, const std::string& strBytes);
bool TestFileExists(const std::string& strPath);
// Counts the occurrences of a text.
int CountOf(const std::string& strText, const std::string& strNeedle);
