// Reading the result out of the platform server's reply: the first "{" and
// the first "}" of the whole reply enclose a text such as "{ret=12345"; the
// number after its first "=" is the result value.
#pragma once

#include <string>

class CNetChk_UploadReply {
 public:
  // The refusals the platform server answers with; any other value is the
  // number of the accepted report.
  enum RetValue { kRetRepeatedIn10Min = -3, kRetUnknownAccount = -2, kRetUnknownServer = -1 };

  // False when the reply has no "{", no "}", or its first "}" does not come
  // after its first "{". Otherwise nValue is the decimal number after the
  // first "=" of the enclosed text (0 when there are no digits, or when the
  // text holds no "=").
  static bool FindRetValue(const std::string& strReply, int& nValue);

  // atoi as the Windows runtime reads it: leading white space, an optional
  // sign, the digits up to the first non-digit; 0 without digits; values
  // beyond the int range are held at its ends.
  static int ReadDecimal(const char* szText, size_t uLength);
};
