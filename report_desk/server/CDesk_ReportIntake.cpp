/*
 * Turns one report post into the ret the tool reads. It decodes the form, validates it, and checks
 * the server and account against the player directory. It then fills in what the server adds and
 * hands the report to the store, which decides on repeats within m_nRepeatMs.
 */
#include "CDesk_ReportIntake.h"

#include "CDesk_FormDecoder.h"
#include "CDesk_ReportForm.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"

namespace {
// Indexed by EFormResult, so the order must follow the enum from FR_OK to FR_TOO_LONG.
const char* const kFormProblems[] = {"ok", "a field is missing", "a field comes twice",
                                     "a value is not UTF-8", "a value is too long"};
}

CDesk_ReportIntake::CDesk_ReportIntake(const CDesk_PlayerDirectory& directory,
                                       IDesk_ReportStore& store, int64_t nRepeatMs)
    : m_Directory(directory), m_Store(store), m_nRepeatMs(nRepeatMs) {}

int64_t CDesk_ReportIntake::Take(const std::string& strRaw, std::string_view body,
                                 const std::string& strExitIp, int64_t nNowMs, std::string& strWhy) {
  CDesk_FormDecoder::Pairs pairs;
  if (!CDesk_FormDecoder::Decode(body, pairs)) {
    strWhy = "the form is not form-encoded";
    return CNetChk_UploadReply::kRetUnknownServer;
  }
  DeskReport report;
  const CDesk_ReportForm::EFormResult eForm = CDesk_ReportForm::Read(pairs, report);
  if (eForm != CDesk_ReportForm::FR_OK) {
    strWhy = kFormProblems[eForm];
    return CNetChk_UploadReply::kRetUnknownServer;
  }
  const CDesk_PlayerDirectory::ServerInfo* pServer = m_Directory.FindServer(report.strServer);
  if (!pServer) {
    strWhy = "unknown server";
    return CNetChk_UploadReply::kRetUnknownServer;
  }
  // Checked after the server, so a post with both names unknown gets the unknown-server answer.
  if (!m_Directory.HasAccount(report.strAccount)) {
    strWhy = "unknown account";
    return CNetChk_UploadReply::kRetUnknownAccount;
  }
  // Group and segment come from the directory's entry for the server, not from the post.
  report.strGroup = pServer->strGroup;
  report.strSegment = pServer->strSegment;
  report.strExitIp = strExitIp;
  report.nReceivedMs = nNowMs;
  report.strRaw = strRaw;
  int64_t nId = 0;
  switch (m_Store.Accept(report, m_nRepeatMs, nId)) {
    case DAR_ACCEPTED:
      strWhy = "accepted";
      return nId;
    case DAR_REPEATED:
      strWhy = "repeated within the interval";
      return CNetChk_UploadReply::kRetRepeatedIn10Min;
    case DAR_FAILED:
    default:
      strWhy = "the database failed";
      return CNetChk_UploadReply::kRetUnknownServer;
  }
}
