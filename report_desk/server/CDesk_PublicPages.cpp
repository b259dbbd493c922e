/*
 * Builds the complete HTTP reply text for each public page from a request the server has already
 * read. Answer picks the page by path and method. The report page goes through ReportAnswer, which
 * consults the post limiter before handing the form to the report intake. Every reply, refusals
 * included, is framed by HttpAnswer. The page paths, intake, publisher, limiter and address
 * resolver are held by reference and owned elsewhere.
 */
#include "CDesk_PublicPages.h"

#include <chrono>

#include "CDesk_Html.h"
#include "CDesk_Log.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"

namespace {

// Any status without an entry here is sent as 500.
const char* StatusText(int nStatus) {
  switch (nStatus) {
    case 200: return "200 OK";
    case 400: return "400 Bad Request";
    case 404: return "404 Not Found";
    case 405: return "405 Method Not Allowed";
    case 408: return "408 Request Timeout";
    case 413: return "413 Payload Too Large";
    case 429: return "429 Too Many Requests";
    case 503: return "503 Service Unavailable";
    default: return "500 Internal Server Error";
  }
}

// Wall-clock time, passed to the intake as the report's receipt time.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

// Monotonic time for the post limiter, so a change of the system clock does not shift its windows.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char kHtml[] = "text/html; charset=utf-8";

}  // namespace

CDesk_PublicPages::CDesk_PublicPages(const CDesk_Config& config, CDesk_ReportIntake& intake,
                                     CDesk_CommandPublisher& publisher, CDesk_PostLimiter& limiter,
                                     const CDesk_ClientAddress& address)
    : m_Config(config), m_Intake(intake), m_Publisher(publisher), m_Limiter(limiter), m_Address(address) {}

std::string CDesk_PublicPages::HttpAnswer(int nStatus, const std::string& strType,
                                          const std::string& strBody) {
  // Content-Length counts the body's bytes, not its characters. "Connection: close" matches the
  // server closing the connection after each reply.
  std::string out = std::string("HTTP/1.1 ") + StatusText(nStatus) + "\r\nContent-Type: " + strType +
                    "\r\nContent-Length: " + std::to_string(strBody.size()) +
                    "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  out += strBody;
  return out;
}

std::string CDesk_PublicPages::RetBody(int64_t nRet) {
  return "<html><body>{ret=" + std::to_string(nRet) + "}</body></html>";
}

std::string CDesk_PublicPages::Refusal(int nStatus) {
  // Even with an error status, the body carries the failure ret, so the tool reads a failed upload
  // rather than nothing.
  return HttpAnswer(nStatus, kHtml, RetBody(CNetChk_UploadReply::kRetUnknownServer));
}

std::string CDesk_PublicPages::ReportAnswer(const CDesk_RequestHead& head, const std::string& strRaw,
                                            const std::string& strBody, const std::string& strPeer) {
  const std::string strClient = m_Address.Resolve(strPeer, head.Header("X-Forwarded-For"));
  // The limiter runs before the intake, so a refused post is never decoded or stored.
  if (!m_Limiter.Allow(strClient, SteadyMs())) {
    CDesk_Log::Warning("report from " + strClient + " refused: too many posts");
    return Refusal(429);
  }
  std::string strWhy;
  const int64_t nRet = m_Intake.Take(strRaw, strBody, strClient, NowMs(), strWhy);
  // Only a positive ret is a stored report's number; zero or below is a refusal. Either way the
  // reply itself is 200 with {ret=N}.
  if (nRet > 0) {
    CDesk_Log::Info("report " + std::to_string(nRet) + " from " + strClient + " accepted");
  } else {
    CDesk_Log::Warning("report from " + strClient + ": {ret=" + std::to_string(nRet) + "} " + strWhy);
  }
  return HttpAnswer(200, kHtml, RetBody(nRet));
}

std::string CDesk_PublicPages::Answer(const CDesk_RequestHead& head, const std::string& strRaw,
                                      const std::string& strBody, const std::string& strPeer) {
  const std::string& path = head.Path();
  const bool bGet = head.Method() == "GET";
  // The report page takes only POST and answers a wrong method with the tool's failure body. All
  // other pages take only GET.
  if (path == m_Config.m_strReportPage) {
    if (head.Method() != "POST") return Refusal(405);
    return ReportAnswer(head, strRaw, strBody, strPeer);
  }
  if (!bGet) return HttpAnswer(405, kHtml, "method not allowed");
  if (path == m_Config.m_strExitIpPage) {
    const std::string strClient = m_Address.Resolve(strPeer, head.Header("X-Forwarded-For"));
    // The address is escaped before it goes into the page, since the resolved text may stem from a
    // request header.
    return HttpAnswer(200, kHtml,
                      "<html><head><title>IP</title></head><body>您的IP是：[" +
                          CDesk_Html::Escape(strClient) + "]</body></html>");
  }
  if (path == m_Config.m_strUpdateUrlPage) {
    return HttpAnswer(200, "text/xml; charset=utf-8", m_Publisher.UpdateUrlXml());
  }
  if (path == m_Config.m_strCommandListPage) {
    std::string sealed;
    // Until the publisher has a sealed command list, this page answers 404.
    if (!m_Publisher.Sealed(sealed)) return HttpAnswer(404, kHtml, "no command list published");
    return HttpAnswer(200, "application/octet-stream", sealed);
  }
  return HttpAnswer(404, kHtml, "not found");
}
