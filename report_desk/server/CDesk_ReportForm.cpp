/*
 * Validates the decoded form pairs of a report post and copies them into a DeskReport. kFields
 * maps each expected form name to its byte bound and its target member, and Read checks every
 * entry in that order. Read then turns the check content's line marks into line ends and lets
 * CDesk_ReportSummary read the figures from its first lines.
 */
#include "CDesk_ReportForm.h"

#include <cstdint>
#include <string>

#include "CDesk_ReportSummary.h"

namespace {

struct FormField {
  const char* szName;
  size_t uMax;
  // Pointer to the DeskReport member the field's value is copied into.
  std::string DeskReport::*pMember;
};

const FormField kFields[] = {
    {"UserName", CDesk_ReportForm::kMaxName, &DeskReport::strAccount},
    {"QuestionType", CDesk_ReportForm::kMaxName, &DeskReport::strQuestionType},
    {"ServerName", CDesk_ReportForm::kMaxName, &DeskReport::strServer},
    {"NetType", CDesk_ReportForm::kMaxName, &DeskReport::strCarrier},
    {"Description", CDesk_ReportForm::kMaxDescription, &DeskReport::strDescription},
    {"CheckContent", CDesk_ReportForm::kMaxReport, &DeskReport::strReportText},
};

}  // namespace

bool CDesk_ReportForm::IsUtf8(const std::string& strText) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(strText.data());
  const unsigned char* end = p + strText.size();
  while (p < end) {
    const unsigned char c = *p;
    size_t n;
    uint32_t cp;
    if (c == 0) return false;
    if (c < 0x80) { ++p; continue; }
    // Lead bytes C0, C1 and F5 to FF are refused. n is the number of continuation bytes that must
    // follow the lead.
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    // The lead needs n bytes after it, so n + 1 or fewer bytes left, lead included, means a
    // cut-off sequence.
    if (static_cast<size_t>(end - p) <= n) return false;
    for (size_t i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    p += n + 1;
  }
  return true;
}

std::string CDesk_ReportForm::ReportText(const std::string& strJoined) {
  std::string text;
  text.reserve(strJoined.size());
  size_t uStart = 0;
  while (uStart < strJoined.size()) {
    size_t uEnd = strJoined.find("@@@", uStart);
    const bool bMark = uEnd != std::string::npos;
    if (!bMark) uEnd = strJoined.size();
    size_t uLineEnd = uEnd;
    // Only spaces and CRs right before a mark or the end are cut. Example: "ab \r@@@cd" gives
    // "ab\ncd", and a text ending in "@@@" ends with a newline.
    while (uLineEnd > uStart && (strJoined[uLineEnd - 1] == ' ' || strJoined[uLineEnd - 1] == '\r')) {
      --uLineEnd;
    }
    text.append(strJoined, uStart, uLineEnd - uStart);
    if (bMark) text += '\n';
    uStart = bMark ? uEnd + 3 : uEnd;
  }
  return text;
}

CDesk_ReportForm::EFormResult CDesk_ReportForm::Read(const CDesk_FormDecoder::Pairs& pairs,
                                                     DeskReport& report) {
  for (const FormField& field : kFields) {
    const std::string* pValue = nullptr;
    for (const auto& pair : pairs) {
      if (pair.first != field.szName) continue;
      // Each pass scans all pairs, so a second pair of the same name is caught. The first failure
      // in kFields order is the one returned.
      if (pValue) return FR_REPEATED_FIELD;
      pValue = &pair.second;
    }
    if (!pValue) return FR_MISSING_FIELD;
    if (pValue->size() > field.uMax) return FR_TOO_LONG;
    if (!IsUtf8(*pValue)) return FR_NOT_UTF8;
    report.*field.pMember = *pValue;
  }
  // Runs only once every field has passed. On an error return, the fields copied before the
  // failing one stay in the report.
  report.strReportText = ReportText(report.strReportText);
  CDesk_ReportSummary::Read(report.strReportText, report);
  return FR_OK;
}
