/*
 * Holds one upload's shared state; the worker's results pass only through Finish and
 * PublishNetType, and each checks the cut flag under the lock.
 */
#include "netcheck/platform_client/CNetChk_UploadJob.h"

CNetChk_UploadJob::CNetChk_UploadJob(std::shared_ptr<platform::Event> pCompletion,
                                     CNetChk_Config& config)
    : m_pCompletion(std::move(pCompletion)), m_Config(config) {}

void CNetChk_UploadJob::Cut() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The flag is set under the lock before the socket and download are released, so a worker
  // returning from them already sees IsCut as true.
  m_bCut = true;
  m_Socket.Cancel();
  m_DownloadAbort.Abort();
}

bool CNetChk_UploadJob::IsCut() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_bCut;
}

void CNetChk_UploadJob::PublishNetType(const std::string& strNetType) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_bCut) m_Config.m_strNetType = strNetType;
}

void CNetChk_UploadJob::Finish(uint8_t byDone, bool bReplyRead, const std::string& strReply) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_bCut) return;
  m_Config.m_byUploadDone = byDone;
  if (bReplyRead) m_Config.m_strServerReply = strReply;
  if (m_pCompletion) m_pCompletion->Set();
}
