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
  // Where the command lists come from: the new configuration (downloaded from
  // the addresses of patch\update_url.xml, else the encrypted cache
  // net_check.xml, both in the executable's folder) or the old table
  // ./config/sys/NetChkOption.csv. Called once at start-up.
  bool Init();
  bool initNewCommandMgr();
  // Fills the lists from a plain net_check.xml; every command must pass the
  // command policy (CNetChk_CommandPolicy), a refused one is left out. False
  // when the file refuses itself, is unreadable or keeps no runnable command.
  bool loadNewCommandMgrXml(const std::string& strXml);
  bool initOldCommandMgr();
  std::string loadEncryptXml();
  void writeEncryptXml(const std::string& strXml);
  bool FetchData(const std::string& strUrl, std::string& strOut, int nTimeoutSec);
  // The container of CNetChk_CryptContainer with the key from netcheck.ini.
  // Encrypt gives "" without a key. Decrypt gives "" for a container of a
  // wrong size (with a line on the error stream) or without a key, and throws
  // std::out_of_range when the length word claims more than the blocks hold;
  // initNewCommandMgr turns that into its exception log line.
  std::string Encrypt(const std::string& strPlain);
  std::string Decrypt(const std::string& strCipher);
  // The executable's folder with its trailing separator.
  static std::string GetModuleDirectory();

  // Reads the container key (CommandListKey) and the allowed programs
  // (CommandAllowList) from section "netcheck" of .\netcheck.ini. False when
  // no usable key (32 bytes or more) is configured.
  bool LoadCommandListSettings();
  // Time-out in seconds of each download of initNewCommandMgr (30).
  void SetFetchTimeout(int nSeconds) { m_nFetchTimeoutSec = nSeconds; }
  // Tests point the executable's folder elsewhere; "" restores the real one.
  static void SetModuleDirectoryForTest(const std::string& strDirectory);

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
  std::string m_strContainerKey;   // first 32 bytes of CommandListKey, "" = none
  std::string m_strAllowList;      // programs a downloaded command may start
  int m_nFetchTimeoutSec = 30;

  // ---- command runner members ----
};
