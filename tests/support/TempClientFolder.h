// A throw-away client folder for the tests, laid out as the tool finds it:
//   <root>/client/          the executable's folder (patch/, checklist/, caches)
//   <root>/client/data/     the current directory (netcheck.ini, config/, log/)
// The process moves into data/ and the log writes into data/log for the
// folder's lifetime; everything is removed and the old directory restored at
// the end. Narrow literals are GBK already, so texts are written as given.
#pragma once

#include <string>

#include "support/TempFolder.h"

class TempClientFolder {
 public:
  explicit TempClientFolder(const char* szLogName = "NetCheck");
  ~TempClientFolder();
  TempClientFolder(const TempClientFolder&) = delete;
  TempClientFolder& operator=(const TempClientFolder&) = delete;

  const std::string& Root() const { return m_Folder.Path(); }
  // The executable's folder, with its trailing '/'.
  const std::string& Client() const { return m_strClient; }
  // The current directory, without a trailing '/'.
  std::string Data() const { return m_strClient + "data"; }

  // Files by a path relative to the client folder ("data/netcheck.ini").
  void WriteClientFile(const std::string& strRelative, const std::string& strBytes) const;
  std::string ReadClientFile(const std::string& strRelative) const;
  bool ClientFileExists(const std::string& strRelative) const;
  // Files by a path relative to the data folder.
  void WriteDataFile(const std::string& strRelative, const std::string& strBytes) const;

  // Everything the log has written so far (GBK), and whether it holds a text.
  std::string LogText() const;
  bool LogHas(const std::string& strGbk) const;

 private:
  TempFolder m_Folder;
  std::string m_strClient;
};
