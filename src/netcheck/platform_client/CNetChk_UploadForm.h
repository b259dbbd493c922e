// The bytes of a report upload: the value encoding of the form fields, the
// form body and the hand-written HTTP request around it. Stateless.
#pragma once

#include <string>

// The report fields as the form sends them, all GBK texts.
struct NetChkUploadFields {
  std::string strUserName;
  std::string strQuestionType;
  std::string strServerName;
  std::string strNetType;
  std::string strDescription;
  std::string strCheckContent;
};

class CNetChk_UploadForm {
 public:
  // GBK -> UTF-16 -> UTF-8, the encoding the platform's form page expects.
  static std::string AnsiToUtf8(const std::string& strText);

  // Form encoding byte by byte: letters and digits stay, the white-space bytes
  // (space, tab, LF, VT, FF, CR) become '+', every other byte "%XX" with
  // upper-case hexadecimal digits.
  static std::string URLEncode(const std::string& strText);

  // The check content with each line (split at LF, the LF dropped, a CR kept)
  // followed by "@@@"; a text ending in LF gives no empty last line.
  static std::string JoinCheckContent(const std::string& strContent);

  // "UserName=...&QuestionType=...&ServerName=...&NetType=...&Description=...
  // &CheckContent=..." with every value converted and encoded.
  static std::string BuildBody(const NetChkUploadFields& fields);

  // The POST request with its header block (single LF line ends, two spaces
  // before the protocol, "HOST" in capitals, the body's length) and the body.
  static std::string BuildRequest(const std::string& strPage, const std::string& strDomain,
                                  const std::string& strBody);

 private:
  static std::string EncodeValue(const std::string& strText);
};
