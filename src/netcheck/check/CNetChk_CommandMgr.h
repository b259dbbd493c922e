// The network check engine: where the command list comes from (the new
// downloaded configuration or the old table), running the commands through
// batch files and pipes, reading their output, grading and the report.
#pragma once

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "netcheck/check/INetChkCheckView.h"
#include "platform/process.h"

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
  // Two execution slots: serial commands use slot 0, a parallel group starts
  // at most two commands, one per slot.
  static constexpr int kSlotCount = 2;

  void Start(int nStep, bool bNewMode);
  void StartCommand(int nStep);
  void RunStep(int nStep);
  // Once per frame while the activity state is 0: handles at most one ended
  // child and starts the next step or finishes the run.
  void Tick();
  void StopAll();
  void Shutdown();
  bool CreateBatchProcess(int nSlot, const std::string& strContent, int nType);
  void InitPipe(int nSlot);
  void ClosePipe(int nSlot);
  void DeleteWorkFile(const std::string& strName);

  // The run's position, read by the main check window when the player stops.
  bool IsNewMode() const { return m_byNewMode != 0; }
  int GetCurrentStep() const { return m_nCurrentStep; }
  // Steps of a run: the serial commands, plus two parallel steps in new mode.
  int GetStepCount() const;
  int GetDiagnosisCode() const { return m_nDiagnosisCode; }
  int GetDelay(int nSlot) const { return m_nDelay[nSlot]; }
  int GetLoss(int nSlot) const { return m_nLoss[nSlot]; }

  // The window the run is shown in; null shows it in the log.
  void SetCheckView(INetChkCheckView* pView) { m_pView = pView; }

  // A configuration the runner can run through: group B (type 5) needs group
  // A (type 4), which decides whether group B runs. On false strWhy says why.
  static bool IsRunnableConfiguration(const std::map<int, std::vector<NetChkCommand>>& mapGroups,
                                      std::string& strWhy);

  // Test seams: fill the lists without a configuration source; take the
  // thresholds and message texts from pData instead of the resource tables
  // (null restores them); set a slot's parsed figures.
  struct JudgeDataForTest {
    int m_nDelay[3];
    int m_nLoss[3];
    std::map<std::string, std::string> m_mapMessages;
  };
  void SetCommandsForTest(const std::vector<NetChkCommand>& vecSerial,
                          const std::map<int, std::vector<NetChkCommand>>& mapGroups,
                          const std::string& strTargetFile);
  void SetJudgeDataForTest(const JudgeDataForTest* pData) { m_pJudgeDataForTest = pData; }
  void SetSlotMeasurementForTest(int nSlot, int nDelay, int nLoss) {
    m_nDelay[nSlot] = nDelay;
    m_nLoss[nSlot] = nLoss;
  }

  // ---- output readers --------------------------------------------------------
  bool ParsePingOutput(int nStep, int nSlot);
  bool ReadPipeOutput(int nStep, int nSlot);
  bool ReadTargetFile(int nStep);
  void SaveResultFile();

  // ---- judgement -------------------------------------------------------------
  // Grade 0 good, 1 fair, 2 poor of a value against three thresholds, with
  // the grade's text.
  int GradeValue(int nValue, const int* pThresholds, std::string& strText) const;
  // The overall grade of a slot's measurement; the final call also fills the
  // result panes and heads the check content with the summary lines.
  int JudgeSlot(bool bFinal, int nSlot, int nCode);
  static std::string GetGraphicsCardModel();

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
  void HandleEndedSlot(int nSlot);
  void Finish();
  // A file name that stays inside the folder it is taken relative to.
  static bool IsRelativeInside(const std::string& strName);
  void FatalError(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
  void ShowReadFailure(int nStep, const char* szFormat, ...)
      __attribute__((format(printf, 3, 4)));
  bool TakePipeOutput(int nSlot, size_t uMaxBytes, std::string& strOut);
  void ReleaseProcess(int nSlot);
  // StopAll's part for a slot that holds a child: ends it when it still runs.
  void EndRunningChild(int nSlot);
  void ClearResultFields();
  bool StartGroup(int nStep, int nType);
  const std::vector<NetChkCommand>* FindGroup(int nType) const;
  INetChkCheckView& View();
  const std::string& Text(const char* szKey) const;
  const int* DelayThresholds() const;
  const int* LossThresholds() const;

  int m_nCurrentStep = 0;
  int m_nDelay[kSlotCount] = {-1, -1};   // ms of the slot's last ping, -1 = none
  int m_nLoss[kSlotCount] = {100, 100};  // percent of the slot's last ping
  int m_hPipeWrite[kSlotCount] = {-1, -1};
  int m_hPipeRead[kSlotCount] = {-1, -1};
  platform::PipeCollector m_PipeOutput[kSlotCount];
  platform::ProcessInformation m_ProcessInfo[kSlotCount];
  unsigned char m_byNewMode = 0;
  int m_nLaunchedCount = 0;
  int m_nFinishedCount = 0;
  unsigned char m_byGroupB = 0;
  int m_nChosenDelay = -1;
  int m_nChosenLoss = 100;
  int m_nChosenSlot = -1;
  int m_nSpare = 0;
  int m_nDiagnosisCode = 0;
  int m_nRunningGroup = 0;  // type of the group the current parallel step started
  INetChkCheckView* m_pView = nullptr;
  const JudgeDataForTest* m_pJudgeDataForTest = nullptr;
};
