#include "netcheck/platform_client/CNetChk_UploadMgr.h"

#include <cstdio>
#include <cstring>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_MessageFormat.h"
#include "netcheck/platform_client/CNetChk_CarrierQuery.h"
#include "netcheck/platform_client/CNetChk_UploadForm.h"
#include "netcheck/platform_client/CNetChk_UploadJob.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"

namespace {

constexpr int kReceiveChunk = 500;
// How long Shutdown waits, in all, for cut-off workers to end.
constexpr uint32_t kShutdownWaitMs = 2000;

// A worker that has been cut off ends where it stands, as a stopped thread
// would: it closes its socket and writes nothing more, not even a log line.
bool EndIfCut(CNetChk_UploadJob& job) {
  if (!job.IsCut()) return false;
  job.m_Socket.Close();
  return true;
}

// The settings hold the default carrier from the start of the lookup, so a
// lookup that the time limit cuts off is not repeated by the next upload.
void LookUpCarrier(CNetChk_UploadJob& job) {
  job.PublishNetType(CNetChk_CarrierQuery::kDefaultCarrier);
  CNetChk_CarrierQuery query(job.m_strLookupUrl, &job.m_DownloadAbort);
  query.QueryCarrier(job.m_Fields.strNetType);
  job.PublishNetType(job.m_Fields.strNetType);
}

// Each step below returns false when the worker ends there; a failure has
// then been logged and handed back through Finish.
bool OpenConnection(CNetChk_UploadJob& job) {
  platform::TcpSocket& sock = job.m_Socket;
  if (!sock.Create()) {
    Log(WL_ERROR, M_Logic, "创建socket失败！！");
    job.Finish(0, false, std::string());
    return false;
  }
  Log(WL_MUST, M_Logic, "创建socket成功！");
  const bool bConnected =
      sock.Connect(job.m_uPlatformAddr, static_cast<uint16_t>(job.m_nPort & 0xFFFF));
  if (EndIfCut(job)) return false;
  if (!bConnected) {
    Log(WL_ERROR, M_Common, "连接请求失败，错误码[%d]", sock.GetLastError());
    sock.Close();
    job.Finish(0, false, std::string());
    return false;
  }
  Log(WL_MUST, M_Logic, "创建连接成功！");
  return true;
}

// One send call; a partial write is not sent again.
bool SendRequest(CNetChk_UploadJob& job, const std::string& strRequest) {
  platform::TcpSocket& sock = job.m_Socket;
  const int nLength = static_cast<int>(strRequest.size());
  const int nSent = sock.Send(strRequest.data(), nLength);
  if (EndIfCut(job)) return false;
  if (nSent != nLength) {
    sock.Close();
    Log(WL_ERROR, M_Common, "发送数据失败，长度不一致，发送长度 %d , 实际长度 %d", nSent, nLength);
    job.Finish(0, false, std::string());
    return false;
  }
  Log(WL_MUST, M_Common, "发送长度 %d , 实际长度 %d", nSent, nLength);
  return true;
}

// Collects the reply until the server closes the connection.
bool ReceiveReply(CNetChk_UploadJob& job, std::string& strReply) {
  platform::TcpSocket& sock = job.m_Socket;
  for (;;) {
    // One byte more than a chunk so the received bytes always end in a zero.
    char szChunk[kReceiveChunk + 1] = {0};
    const int nReceived = sock.Recv(szChunk, kReceiveChunk);
    if (EndIfCut(job)) return false;
    if (nReceived == 0) return true;
    if (nReceived < 0) {
      sock.Close();
      Log(WL_ERROR, M_Common, "接收数据失败，错误代码 %d", sock.GetLastError());
      job.Finish(0, true, strReply);
      return false;
    }
    Log(WL_MUST, M_Logic, "接收数据，recevbuf = \n【%s】", szChunk);
    strReply.append(szChunk, strnlen(szChunk, static_cast<size_t>(nReceived)));
  }
}

void RunUpload(CNetChk_UploadJob& job) {
  if (job.m_Fields.strNetType.empty()) {
    LookUpCarrier(job);
    if (EndIfCut(job)) return;
  }
  const std::string strBody = CNetChk_UploadForm::BuildBody(job.m_Fields);
  if (!OpenConnection(job)) return;
  if (!SendRequest(job, CNetChk_UploadForm::BuildRequest(job.m_strPage, job.m_strDomain, strBody)))
    return;
  std::string strReply;
  if (!ReceiveReply(job, strReply)) return;
  Log(WL_MUST, M_Logic, "接受数据成功， g_DetailInfo.received = %s", strReply.c_str());
  job.m_Socket.Close();
  Log(WL_MUST, M_Logic, "发送请求并接收成功！");
  job.Finish(1, true, strReply);
}

}  // namespace

CNetChk_UploadMgr::CNetChk_UploadMgr(const NetChkUploadContext& context)
    : m_Context(context) {}

CNetChk_UploadMgr::~CNetChk_UploadMgr() {
  // A worker still running when the process ends must not write into the
  // settings any more; it is cut off and left to end by itself.
  if (m_pJob) m_pJob->Cut();
  m_Thread.Detach();
}

void CNetChk_UploadMgr::SetViews(INetChk_CommitFormView* pForm, INetChk_MsgBoxView* pMsgBox) {
  m_pFormView = pForm;
  m_pMsgBoxView = pMsgBox;
}

std::string CNetChk_UploadMgr::Message(const char* szKey) const {
  return m_Context.m_Resources.GetMessage(szKey);
}

uint32_t CNetChk_UploadMgr::FrameClockMs() const {
  // Truncated toward zero to 64 bits, the low 32 bits kept.
  return static_cast<uint32_t>(static_cast<int64_t>(m_Context.m_FrameClock.m_nTotalPassMS));
}

// The worker works on a copy of the report taken on the main thread.
void CNetChk_UploadMgr::TakeReport(CNetChk_UploadJob& job) const {
  const CNetChk_Config& config = m_Context.m_Config;
  job.m_Fields.strUserName = config.m_strUserName;
  job.m_Fields.strQuestionType = config.m_strQuestionType;
  job.m_Fields.strServerName = config.m_strServerName;
  job.m_Fields.strNetType = config.m_strNetType;
  job.m_Fields.strDescription = config.m_strDescription;
  job.m_Fields.strCheckContent = config.m_strCheckContent;
  job.m_uPlatformAddr = config.m_uPlatformAddr;
  job.m_nPort = config.m_nPort;
  job.m_strPage = config.m_strPage;
  job.m_strDomain = config.m_strDomain;
  if (job.m_Fields.strNetType.empty()) job.m_strLookupUrl = CNetChk_CarrierQuery::ReadLookupUrl();
}

void CNetChk_UploadMgr::CutWorker() {
  if (m_pJob) {
    m_pJob->Cut();
    // Ended workers need no waiting at exit any more.
    std::vector<std::shared_ptr<CNetChk_UploadJob>> vecRunning;
    for (auto& pJob : m_vecCutJobs)
      if (!pJob->WaitEnded(0)) vecRunning.push_back(pJob);
    vecRunning.push_back(m_pJob);
    m_vecCutJobs.swap(vecRunning);
    m_pJob.reset();
  }
  m_Thread.Detach();
  m_uThreadId = 0;
}

void CNetChk_UploadMgr::Start() {
  m_pEvent.reset();
  CutWorker();

  m_pEvent = std::make_shared<platform::Event>(true, false);
  auto pJob = std::make_shared<CNetChk_UploadJob>(m_pEvent, m_Context.m_Config);
  TakeReport(*pJob);

  m_pJob = pJob;
  if (m_Thread.Start([pJob] { UploadThreadProc(pJob); })) {
    m_uThreadId = m_Thread.GetId();
  } else {
    // Without a worker the upload fails at once: the next Update sees the
    // event with the done flag 0.
    Log(WL_ERROR, M_Logic, "创建上传线程失败，错误码[%d]", m_Thread.GetLastError());
    pJob->Finish(0, false, std::string());
    pJob->MarkEnded();
  }

  m_Context.m_Activity.SetActivityState(INetChkActivity::kUploading);
  m_uStartTime = FrameClockMs();
}

void CNetChk_UploadMgr::UploadThreadProc(std::shared_ptr<CNetChk_UploadJob> pJob) {
  RunUpload(*pJob);
  pJob->MarkEnded();
}

void CNetChk_UploadMgr::Update() {
  if (!m_pEvent) return;
  if (!m_pEvent->Wait(0)) {
    const uint32_t uElapsed = FrameClockMs() - m_uStartTime;
    // Both sides as 32-bit unsigned numbers, so a frame clock that wraps
    // still gives the right difference and a negative limit counts as a very
    // long one.
    if (uElapsed > static_cast<uint32_t>(m_Context.m_Config.m_nUploadLimitMs)) {
      Log(WL_ERROR, M_Logic, "上传时间太长，超过了上限，将终止。");
      Stop();
      m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
      m_nResult = kFailed;
      ShowResult();
    }
    return;
  }

  if (m_Context.m_Config.m_byUploadDone == 0) {
    Log(WL_ERROR, M_Logic, "上传失败");
    m_nResult = kFailed;
  } else {
    ParseResponse();
  }
  m_pEvent.reset();
  m_pJob.reset();
  m_Thread.Detach();
  m_uThreadId = 0;
  m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
  ShowResult();
}

void CNetChk_UploadMgr::ParseResponse() {
  const std::string& strReply = m_Context.m_Config.m_strServerReply;
  Log(WL_WARNING, M_Logic, "平台返回数据为 %s", strReply.c_str());
  int nValue = 0;
  if (!CNetChk_UploadReply::FindRetValue(strReply, nValue)) {
    Log(WL_ERROR, M_Logic, "解析返回数据失败，没有找到{ret=xxx}！");
    m_nResult = kFailed;
    return;
  }
  Log(WL_MUST, M_Logic, "得到返回数据中ret= %d", nValue);
  switch (nValue) {
    case CNetChk_UploadReply::kRetRepeatedIn10Min:
      Log(WL_ERROR, M_Logic, "10分钟内重复登陆!");
      m_nResult = kRepeatedIn10Min;
      break;
    case CNetChk_UploadReply::kRetUnknownAccount:
      Log(WL_ERROR, M_Logic, "账号不存在!");
      m_nResult = kUnknownAccount;
      break;
    case CNetChk_UploadReply::kRetUnknownServer:
      Log(WL_ERROR, M_Logic, "服务器不存在!");
      m_nResult = kFailed;
      break;
    default:
      m_nReturnValue = nValue;
      m_nResult = kAccepted;
      break;
  }
}

bool CNetChk_UploadMgr::FormVisible() const { return m_pFormView && m_pFormView->IsFormVisible(); }

void CNetChk_UploadMgr::ShowResult() {
  std::string strText;
  // Only an accepted report is good news; every other outcome asks the
  // player to do something and shows as a warning.
  const INetChk_MsgBoxView::Look eLook = m_nResult == kAccepted
                                             ? INetChk_MsgBoxView::Look::kInformation
                                             : INetChk_MsgBoxView::Look::kWarning;
  switch (m_nResult) {
    case kAccepted:
      if (FormVisible()) m_pFormView->HideForm();
      strText = CNetChk_MessageFormat::Format(Message("Ntc_Uploade_Success"), m_nReturnValue);
      break;
    case kRepeatedIn10Min:
      if (FormVisible()) m_pFormView->HideForm();
      strText = CNetChk_MessageFormat::Format(Message("Ntc_Uploade_IN10MIN"), m_nReturnValue);
      break;
    case kUnknownAccount:
      if (FormVisible()) m_pFormView->SetFormState(true);
      strText = Message("Ntc_Uploade_UnameWrong");
      break;
    default:
      if (FormVisible()) m_pFormView->HideForm();
      strText = CNetChk_MessageFormat::Format(Message("Ntc_Uploade_Failed"), m_strReportFile.c_str());
      break;
  }
  if (m_pMsgBoxView) m_pMsgBoxView->ShowMsg(strText, eLook);
}

void CNetChk_UploadMgr::Stop() {
  m_pEvent.reset();
  CutWorker();
}

void CNetChk_UploadMgr::Shutdown() {
  Stop();
  const uint32_t uStart = platform::GetTickCount();
  for (auto& pJob : m_vecCutJobs) {
    const uint32_t uSpent = platform::GetTickCount() - uStart;
    if (uSpent >= kShutdownWaitMs || !pJob->WaitEnded(kShutdownWaitMs - uSpent)) break;
  }
  m_vecCutJobs.clear();
}
