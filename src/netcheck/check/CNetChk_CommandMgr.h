// The network check engine as the tool sees it: where the command list comes
// from (CNetChk_CommandSource), running it (CNetChk_CommandRunner over two
// CNetChk_CommandSlot), the step arithmetic (CNetChk_RunSteps) and the grading
// (CNetChk_Judge). This class only keeps the operations together.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/runner/CNetChk_CommandRunner.h"
#include "netcheck/check/commandlist/CNetChk_CommandSource.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/INetChkMainWindow.h"
#include "netcheck/check/NetChkEngineContext.h"

class CNetChk_CommandMgr {
 public:
  explicit CNetChk_CommandMgr(const NetChkEngineContext& context);
  virtual ~CNetChk_CommandMgr();

  // ---- command configuration ----------------------------------------------
  // Called once at start-up: the new configuration, else the old table.
  // Reads the command list and the step time limit (CommandTimeLimitSec of
  // section "netcheck" in .\netcheck.ini, 600 when absent or not positive).
  bool Init();
  bool initNewCommandMgr() { return m_Source.InitNew(m_List); }
  bool initOldCommandMgr() { return m_Source.InitOld(m_List); }
  // Fills the lists from a plain net_check.xml (see CNetChk_CommandXml).
  bool loadNewCommandMgrXml(const std::string& strXml) { return m_Source.LoadXml(strXml, m_List); }
  bool LoadCommandListSettings() { return m_Source.GetCache().LoadSettings(); }
  std::string Encrypt(const std::string& strPlain) { return m_Source.GetCache().Encrypt(strPlain); }
  std::string Decrypt(const std::string& strCipher) { return m_Source.GetCache().Decrypt(strCipher); }
  void SetFetchTimeout(int nSeconds) { m_Source.SetFetchTimeout(nSeconds); }
  // The program's close request, asked while Init downloads the list.
  void SetStopRequest(std::function<bool()> pfnStopRequested) {
    m_Source.SetStopRequest(std::move(pfnStopRequested));
  }
  // Runs a list given from elsewhere instead of a configured one.
  void SetCommandList(const CNetChk_CommandList& list) { m_List = list; }

  const std::string& GetTargetFileName() const { return m_List.m_strTargetFile; }
  const std::vector<NetChkCommand>& GetSerialCommands() const { return m_List.m_vecSerial; }
  const NetChkCommandGroups& GetParallelGroups() const { return m_List.m_mapParallel; }
  bool GetShowAdvice() const { return m_List.m_bShowAdvice; }

  // ---- command runner ------------------------------------------------------
  // Starts a run at nStep; the parallel scheme when bNewMode.
  void Start(int nStep, bool bNewMode) { m_Runner.Start(nStep, bNewMode); }
  // Once per frame while checking.
  void Tick() { m_Runner.Tick(); }
  void StopAll() { m_Runner.StopAll(); }
  void SetStepTimeLimit(uint32_t uMs) { m_Runner.SetStepTimeLimit(uMs); }
  // Drops the lists, closes both slots and deletes the target file.
  void Shutdown();
  bool CreateBatchProcess(int nSlot, const std::string& strContent, int nType) {
    return m_Runner.CreateBatchProcess(nSlot, strContent, nType);
  }
  static void DeleteWorkFile(const std::string& strName);

  // The run's position, read by the main check window when the player stops.
  bool IsNewMode() const { return m_Runner.GetSteps().m_bNewMode; }
  int GetCurrentStep() const { return m_Runner.GetSteps().m_nCurrentStep; }
  int GetStepCount() const { return m_Runner.GetStepCount(); }
  NetChkResultCode GetDiagnosisCode() const { return m_Runner.GetSteps().m_eDiagnosis; }

  // The window the run is shown in; null shows it in the log.
  void SetCheckView(INetChkCheckView* pView) { m_Runner.SetCheckView(pView); }
  // The main window, flashed at the end of a run and closed by a fatal
  // error; null runs without one.
  void SetMainWindow(INetChkMainWindow* pWindow) { m_Runner.SetMainWindow(pWindow); }

  // ---- output readers ------------------------------------------------------
  bool ParsePingOutput(int nStep, int nSlot) { return m_Runner.ParsePingOutput(nStep, nSlot); }
  bool ReadPipeOutput(int nStep, int nSlot) { return m_Runner.ReadPipeOutput(nStep, nSlot); }
  bool ReadTargetFile(int nStep) { return m_Runner.ReadTargetFile(nStep); }
  void SaveResultFile() { m_Runner.SaveResultFile(); }

 private:
  NetChkEngineContext m_Context;
  CNetChk_CommandList m_List;
  CNetChk_CommandSource m_Source;
  CNetChk_CommandRunner m_Runner;
};
