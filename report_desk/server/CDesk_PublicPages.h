// The pages of the tool's side, answered from a request already read: the
// report page (the tool's form post, answered with {ret=N}), the exit-IP page
// (the caller's address between square brackets), update_url.xml and the
// encrypted command list. Works on bytes in memory; the connection handling
// is CDesk_PublicServer's.
#pragma once

#include <cstdint>
#include <string>

#include "CDesk_ClientAddress.h"
#include "CDesk_CommandPublisher.h"
#include "CDesk_Config.h"
#include "CDesk_PostLimiter.h"
#include "CDesk_ReportIntake.h"
#include "CDesk_RequestHead.h"

class CDesk_PublicPages {
 public:
  CDesk_PublicPages(const CDesk_Config& config, CDesk_ReportIntake& intake,
                    CDesk_CommandPublisher& publisher, CDesk_PostLimiter& limiter,
                    const CDesk_ClientAddress& address);

  // The whole answer (status line, headers, body) to a request whose head was
  // read and whose body (at most kMaxBody bytes) followed. strRaw is the
  // request as received.
  std::string Answer(const CDesk_RequestHead& head, const std::string& strRaw,
                     const std::string& strBody, const std::string& strPeer);

  // The answer to a request that could not be read (bad head, a body over its
  // bound, a body cut short): the platform's failure reply.
  static std::string Refusal(int nStatus);

  // "HTTP/1.1 <status>" with the headers and the body.
  static std::string HttpAnswer(int nStatus, const std::string& strType, const std::string& strBody);
  // The body of a {ret=N} answer.
  static std::string RetBody(int64_t nRet);

 private:
  std::string ReportAnswer(const CDesk_RequestHead& head, const std::string& strRaw,
                           const std::string& strBody, const std::string& strPeer);

  const CDesk_Config& m_Config;
  CDesk_ReportIntake& m_Intake;
  CDesk_CommandPublisher& m_Publisher;
  CDesk_PostLimiter& m_Limiter;
  const CDesk_ClientAddress& m_Address;
};
