// The report uploader: posts the report to the platform server on a worker
// thread and turns the {ret=N} reply into a result code and a message.
//
// The main loop calls Update once per frame while the activity state is 1; it
// never blocks: it tests the completion event with a zero wait and abandons
// the upload when it takes longer than UploadLimitMs of frame clock. A worker
// that is stopped (time limit, exit, or a new Start) is cut off, never killed:
// its socket and download are made to return and nothing it does afterwards
// reaches the result, the settings, the event or the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KE_Kernal/misc/CKEKernal_FPS.h"
#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/common/INetChkActivity.h"
#include "netcheck/common/INetChkResources.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/platform_client/INetChk_MsgBoxView.h"
#include "platform/event.h"
#include "platform/thread.h"

class CNetChk_UploadJob;

// What the uploader is handed at construction: the configuration record it
// takes the report and the platform address from and writes the outcome into,
// the activity state it drives, the message texts, and the frame clock its
// time limit runs on.
struct NetChkUploadContext {
  CNetChk_Config& m_Config;
  INetChkActivity& m_Activity;
  const INetChkResources& m_Resources;
  const CKEKernal_FPS& m_FrameClock;
};

class CNetChk_UploadMgr {
 public:
  enum Result { kAccepted = 0, kUnknownAccount = 1, kFailed = 2, kRepeatedIn10Min = 3 };

  explicit CNetChk_UploadMgr(const NetChkUploadContext& context);
  virtual ~CNetChk_UploadMgr();

  // Starts a worker (cutting off one still running) and sets the activity
  // state to 1.
  void Start();
  // Once per frame while uploading.
  void Update();
  // Reads the result out of the server reply.
  void ParseResponse();
  // Shows the outcome in the report window and the message box.
  void ShowResult();
  // Drops the completion event and cuts the worker off.
  void Stop();
  // Stop at exit; waits a short, bounded time for cut-off workers to end.
  void Shutdown();

  int GetResult() const { return m_nResult; }
  int GetReturnValue() const { return m_nReturnValue; }
  bool IsRunning() const { return m_pEvent != nullptr || m_pJob != nullptr; }

  // The windows that show the outcome (the report window and the message
  // box); without them the outcome is only in the log.
  void SetViews(INetChk_CommitFormView* pForm, INetChk_MsgBoxView* pMsgBox);

  // The result file the failure message names (the engine's target file).
  void SetReportFileName(const std::string& strName) { m_strReportFile = strName; }

  // The worker's procedure.
  static void UploadThreadProc(std::shared_ptr<CNetChk_UploadJob> pJob);

 private:
  uint32_t FrameClockMs() const;
  bool FormVisible() const;
  void CutWorker();
  std::string Message(const char* szKey) const;
  void TakeReport(CNetChk_UploadJob& job) const;

  int m_nResult = kFailed;
  uint32_t m_uThreadId = 0;
  platform::Thread m_Thread;
  int m_nReturnValue = 0;
  uint32_t m_uStartTime = 0;

  std::shared_ptr<platform::Event> m_pEvent;
  std::shared_ptr<CNetChk_UploadJob> m_pJob;
  std::vector<std::shared_ptr<CNetChk_UploadJob>> m_vecCutJobs;

  INetChk_CommitFormView* m_pFormView = nullptr;
  INetChk_MsgBoxView* m_pMsgBoxView = nullptr;
  NetChkUploadContext m_Context;
  std::string m_strReportFile;
};
