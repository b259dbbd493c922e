/*
 * Builds the bytes of a report upload. Each GBK field value is converted to UTF-8 and then
 * form-encoded, with the check content first having its lines joined by "@@@". BuildRequest then
 * wraps the finished body in a POST header whose Content-Length is the size of the encoded body.
 */
#include "netcheck/platform_client/CNetChk_UploadForm.h"

#include "platform/charset.h"

std::string CNetChk_UploadForm::AnsiToUtf8(const std::string& strText) {
  return platform::Utf16ToUtf8(platform::GbkToUtf16(strText));
}

std::string CNetChk_UploadForm::URLEncode(const std::string& strText) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Every byte becomes at most three output bytes, so one reservation covers the worst case.
  out.reserve(strText.size() * 3);
  for (char c : strText) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Spelled out instead of isalnum/isspace so no locale and no sign of
    // char can change which bytes are kept.
    const bool bAlnum = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
    const bool bSpace = b == 0x20 || (b >= 0x09 && b <= 0x0D);
    if (bAlnum) {
      out += static_cast<char>(b);
    } else if (bSpace) {
      out += '+';
    } else {
      out += '%';
      // The high nibble comes first: '/' (0x2F) gives "%2F", so "a b/" encodes as "a+b%2F".
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string CNetChk_UploadForm::JoinCheckContent(const std::string& strContent) {
  std::string joined;
  joined.reserve(strContent.size() + strContent.size() / 8);
  size_t uStart = 0;
  while (uStart < strContent.size()) {
    size_t uEnd = strContent.find('\n', uStart);
    if (uEnd == std::string::npos) uEnd = strContent.size();
    joined.append(strContent, uStart, uEnd - uStart);
    joined += "@@@";
    // When no LF is left, uEnd is the size, so uStart passes it and the loop ends; "a\n\nb" gives
    // "a@@@@@@b@@@" and an empty text gives nothing.
    uStart = uEnd + 1;
  }
  return joined;
}

std::string CNetChk_UploadForm::EncodeValue(const std::string& strText) {
  return URLEncode(AnsiToUtf8(strText));
}

std::string CNetChk_UploadForm::BuildBody(const NetChkUploadFields& fields) {
  std::string body;
  body += "UserName=";
  body += EncodeValue(fields.strUserName);
  body += "&QuestionType=";
  body += EncodeValue(fields.strQuestionType);
  body += "&ServerName=";
  body += EncodeValue(fields.strServerName);
  body += "&NetType=";
  body += EncodeValue(fields.strNetType);
  body += "&Description=";
  body += EncodeValue(fields.strDescription);
  body += "&CheckContent=";
  // The separators are joined in before encoding, so each "@@@" is sent as "%40%40%40".
  body += EncodeValue(JoinCheckContent(fields.strCheckContent));
  return body;
}

std::string CNetChk_UploadForm::BuildRequest(const std::string& strPage,
                                             const std::string& strDomain,
                                             const std::string& strBody) {
  std::string request;
  // The extra 160 bytes cover the fixed header text and the length digits.
  request.reserve(strBody.size() + strPage.size() + strDomain.size() + 160);
  request += "POST ";
  request += strPage;
  request += "  HTTP/1.1\nHOST: ";
  request += strDomain;
  request += "\nPragma: no-cache\nContent-Type: application/x-www-form-urlencoded\nContent-Length: ";
  request += std::to_string(strBody.size());
  request += "\nConnection: Close\n\n";
  request += strBody;
  return request;
}
