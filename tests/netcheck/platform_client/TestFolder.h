// A temporary client "data" folder for the tests: the process moves into it,
// the log writes into its log/ folder, and files are written into it as the
// tool would find them (narrow literals are GBK already).
#pragma once

#include <string>

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();

  const std::string& Path() const { return m_strPath; }
  void WriteFile(const std::string& strRelative, const std::string& strContent);
  bool Exists(const std::string& strRelative) const;
  void Remove(const std::string& strRelative);

  // Everything the log has written into this folder so far (GBK).
  std::string LogText() const;

 private:
  std::string m_strPath;
  std::string m_strOldDir;
};

// Counts the occurrences of a text.
int CountOf(const std::string& strText, const std::string& strNeedle);
