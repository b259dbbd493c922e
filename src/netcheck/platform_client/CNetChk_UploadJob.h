// One upload as its worker thread sees it: a copy of the report fields taken
// on the main thread when the upload starts, the worker's socket and lookup
// download, and the results the worker hands back.
//
// The worker writes the shared settings (done flag, server reply, net type)
// and signals the completion event only through Finish and PublishNetType,
// under the job's lock and only while the job has not been cut off. Cut
// (called on the main thread on time-out, at exit or by a new upload) takes
// the same lock, so once it has returned nothing the worker does reaches the
// settings or the event; it also makes the worker's blocking calls return.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/platform_client/CNetChk_UploadForm.h"
#include "platform/download_file.h"
#include "platform/event.h"
#include "platform/tcp_socket.h"

class CNetChk_UploadJob {
 public:
  // config: the record Finish and PublishNetType write into.
  CNetChk_UploadJob(std::shared_ptr<platform::Event> pCompletion, CNetChk_Config& config);

  // Inputs, set before the worker starts and only read by it afterwards.
  NetChkUploadFields m_Fields;
  uint32_t m_uPlatformAddr = 0xFFFFFFFFu;
  int m_nPort = 80;
  std::string m_strPage;
  std::string m_strDomain;
  std::string m_strLookupUrl;

  // The worker's own resources; Cut reaches them from the main thread.
  platform::TcpSocket m_Socket;
  platform::DownloadAbort m_DownloadAbort;

  // Stops the job: its blocking calls return and its results are dropped.
  void Cut();
  bool IsCut();

  // Stores the carrier found into the settings' net type (unless cut).
  void PublishNetType(const std::string& strNetType);

  // Stores the outcome into the settings and signals the completion event
  // (unless cut). bReplyRead tells that the reply was (re)started, so the
  // settings' reply is replaced by strReply.
  void Finish(uint8_t byDone, bool bReplyRead, const std::string& strReply);

  // Set by the worker as its very last act, whether cut or not.
  void MarkEnded() { m_Ended.Set(); }
  bool WaitEnded(uint32_t uTimeoutMs) { return m_Ended.Wait(uTimeoutMs); }

 private:
  std::mutex m_Mutex;
  bool m_bCut = false;
  std::shared_ptr<platform::Event> m_pCompletion;
  CNetChk_Config& m_Config;
  platform::Event m_Ended{true, false};
};
