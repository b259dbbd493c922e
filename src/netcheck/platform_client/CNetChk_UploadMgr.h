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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netcheck/platform_client/CNetChk_UploadLogView.h"
#include "platform/event.h"
#include "platform/thread.h"

class CNetChk_UploadJob;

class CNetChk_UploadMgr {
 public:
  enum Result { kAccepted = 0, kUnknownAccount = 1, kFailed = 2, kRepeatedIn10Min = 3 };

  CNetChk_UploadMgr();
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

  // The windows that show the outcome; null restores the logging view.
  void SetViews(INetChk_CommitFormView* pForm, INetChk_MsgBoxView* pMsgBox);

  // Where the message texts come from (the string table by default).
  using MessageSource = std::function<std::string(const std::string&)>;
  void SetMessageSource(MessageSource fnSource);

  // printf-style formatting of a message text with its one argument, cut at
  // 2048 bytes. Only the first conversion that fits the argument takes it
  // (%d %i %u %x %X %o %c for a number, %s for a text, with flags, width and
  // precision); any other conversion is copied as it stands, so a damaged
  // text in the table can never read a missing argument.
  static std::string FormatText(const std::string& strFormat, int nValue);
  static std::string FormatText(const std::string& strFormat, const char* szValue);

  // The worker's procedure.
  static void UploadThreadProc(std::shared_ptr<CNetChk_UploadJob> pJob);

 private:
  static uint32_t FrameClockMs();
  void CutWorker();
  std::string Message(const char* szKey) const;

  int m_nResult = kFailed;
  uint32_t m_uThreadId = 0;
  platform::Thread m_Thread;
  int m_nReturnValue = 0;
  uint32_t m_uStartTime = 0;

  std::shared_ptr<platform::Event> m_pEvent;
  std::shared_ptr<CNetChk_UploadJob> m_pJob;
  std::vector<std::shared_ptr<CNetChk_UploadJob>> m_vecCutJobs;

  CNetChk_UploadLogView m_LogView;
  INetChk_CommitFormView* m_pFormView;
  INetChk_MsgBoxView* m_pMsgBoxView;
  MessageSource m_fnMessage;
};
