// Turns the decoded fields of the tool's form post into a report: every field
// present once, valid UTF-8, within its bound; the check content's "@@@" line
// marks become line ends and its first lines give the figures.
#pragma once

#include <cstddef>

#include "CDesk_FormDecoder.h"
#include "DeskTypes.h"

class CDesk_ReportForm {
 public:
  enum EFormResult : int {
    FR_OK = 0,
    FR_MISSING_FIELD,   // a field of the form is absent
    FR_REPEATED_FIELD,  // a field comes twice
    FR_NOT_UTF8,        // a value is not valid UTF-8 or holds a zero byte
    FR_TOO_LONG,        // a value exceeds its bound
  };

  // Bounds in UTF-8 bytes. The tool's account field takes 16 GBK bytes and its
  // description field 200 (at most 1.5 times as many UTF-8 bytes); the
  // launcher may pass a longer account, so names get room to spare.
  static constexpr size_t kMaxName = 64;
  static constexpr size_t kMaxDescription = 300;
  static constexpr size_t kMaxReport = 64 * 1024;
  // The most a report within its bound can take once form-encoded.
  static constexpr size_t kMaxBody = 3 * kMaxReport + 3 * (4 * kMaxName + kMaxDescription) + 256;

  static EFormResult Read(const CDesk_FormDecoder::Pairs& pairs, DeskReport& report);

  // True when the bytes are valid UTF-8 without zero bytes.
  static bool IsUtf8(const std::string& strText);

  // The check content as text: each "@@@" ends a line; the blanks the tool's
  // carriage returns became are cut from the line ends.
  static std::string ReportText(const std::string& strJoined);
};
