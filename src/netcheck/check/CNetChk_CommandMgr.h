// The network check engine: where the command list comes from (the new
// downloaded configuration or the old table), running the commands through
// batch files and pipes, reading their output, grading and the report.
#pragma once

#include <map>
#include <string>
#include <vector>

struct NetChkCommand {
  int m_nType = 0;               // how it is run and how its output is read
  std::string m_strContent;      // the command line (GBK)
  std::string m_strDescription;  // shown while it runs (GBK)
};

class CNetChk_CommandMgr {
 public:
  CNetChk_CommandMgr();
  virtual ~CNetChk_CommandMgr();

  // ---- command configuration ----------------------------------------------
  bool Init();
  bool initNewCommandMgr();
  bool loadNewCommandMgrXml(const std::string& strXml);
  bool initOldCommandMgr();
  std::string loadEncryptXml();
  void writeEncryptXml(const std::string& strXml);
  bool FetchData(const std::string& strUrl, std::string& strOut, int nTimeoutSec);
  std::string Encrypt(const std::string& strPlain);
  std::string Decrypt(const std::string& strCipher);
  static std::string GetModuleDirectory();

  const std::string& GetTargetFileName() const { return m_strTargetFile; }
  const std::vector<NetChkCommand>& GetSerialCommands() const { return m_vecSerial; }
  const std::map<int, std::vector<NetChkCommand>>& GetParallelGroups() const {
    return m_mapParallel;
  }
  bool GetShowAdvice() const { return m_byShowAdvice != 0; }

  // ---- command runner ------------------------------------------------------
  void Start(int nStep, bool bNewMode);
  void Tick();
  void StopAll();
  void Shutdown();
  void DeleteWorkFile(const std::string& strName);

 private:
  // ---- command configuration members ----
  std::string m_strTargetFile;
  std::vector<NetChkCommand> m_vecSerial;
  std::map<int, std::vector<NetChkCommand>> m_mapParallel;
  unsigned char m_byShowAdvice = 0;

  // ---- command runner members ----
};
