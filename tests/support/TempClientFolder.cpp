/*
 * Builds the client tree inside a TempFolder, makes client/data the current directory and reopens
 * the process log under the given name. The file helpers join relative paths onto the client or
 * data folder.
 */
#include "support/TempClientFolder.h"

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/file_system.h"

TempClientFolder::TempClientFolder(const char* szLogName)
    : m_Folder("test"), m_strClient(m_Folder.Path() + "/client/") {
  for (const char* szDir : {"client/patch", "client/data/log", "client/data/config/sys",
                            "client/data/config/gui"})
    m_Folder.MakeFolders(szDir);
  m_Folder.Enter("client/data");
  // The open log is closed before Configure, which then runs with data/ as the current directory.
  CKEKernal_Log::Get().CloseFile();
  CKEKernal_Log::Get().Configure(szLogName);
}

// The log is closed here in the body, before m_Folder's destructor removes the tree and restores
// the old directory.
TempClientFolder::~TempClientFolder() { CKEKernal_Log::Get().CloseFile(); }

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
  // With no log file configured, the text is empty.
  if (strPath.empty()) return std::string();
  return ReadTestFile(platform::ToHostPath(strPath.c_str()));
}

bool TempClientFolder::LogHas(const std::string& strGbk) const {
  return LogText().find(strGbk) != std::string::npos;
}
