/*
 * Reads the platform server's upload reply. FindRetValue takes the text from the first "{" up to,
 * but not including, the first "}". ReadDecimal turns what follows that text's first "=" into an
 * int, held within the int range.
 */
#include "netcheck/platform_client/CNetChk_UploadReply.h"

#include <climits>

bool CNetChk_UploadReply::FindRetValue(const std::string& strReply, int& nValue) {
  const size_t uOpen = strReply.find('{');
  const size_t uClose = strReply.find('}');
  if (uOpen == std::string::npos || uClose == std::string::npos || uClose <= uOpen) return false;
  // The inner text keeps its "{"; without "=" it is read as it stands.
  const std::string strInner = strReply.substr(uOpen, uClose - uOpen);
  const size_t uEqual = strInner.find('=');
  // Worked example: "{ret=-3}" gives the inner text "{ret=-3". Its "=" is at index 4, so reading
  // starts at index 5 and yields -3.
  const size_t uFrom = uEqual == std::string::npos ? 0 : uEqual + 1;
  nValue = ReadDecimal(strInner.data() + uFrom, strInner.size() - uFrom);
  return true;
}

int CNetChk_UploadReply::ReadDecimal(const char* szText, size_t uLength) {
  size_t i = 0;
  while (i < uLength && (szText[i] == ' ' || (szText[i] >= 0x09 && szText[i] <= 0x0D))) ++i;
  bool bNegative = false;
  if (i < uLength && (szText[i] == '+' || szText[i] == '-')) {
    bNegative = szText[i] == '-';
    ++i;
  }
  long long llValue = 0;
  for (; i < uLength && szText[i] >= '0' && szText[i] <= '9'; ++i) {
    // Digits stop being added once the value passes INT_MAX + 1, so a long run of digits cannot
    // overflow long long.
    if (llValue <= static_cast<long long>(INT_MAX) + 1) llValue = llValue * 10 + (szText[i] - '0');
  }
  if (bNegative) llValue = -llValue;
  // "-2147483648" reaches 2147483648, negates to INT_MIN and is returned as it is. "2147483648" is
  // held at INT_MAX.
  if (llValue > INT_MAX) return INT_MAX;
  if (llValue < INT_MIN) return INT_MIN;
  return static_cast<int>(llValue);
}
