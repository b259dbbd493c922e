#include "netcheck/common/CNetChk_MessageFormat.h"

#include <cstring>

#include "KE_Kernal/misc/KEKernal_Helper.h"

namespace {

// The longest formatted text, without its terminating zero.
constexpr size_t kMaxText = 2047;

// One conversion of a format text: "%", flags, width, precision, length
// modifiers, conversion letter. uEnd is one past the letter.
struct Conversion {
  size_t uEnd = 0;
  std::string strSpec;  // "%" flags width precision letter, without length modifiers
  char cLetter = 0;
};

void TakeDigits(const std::string& strFormat, size_t& i, std::string& strSpec) {
  while (i < strFormat.size() && strFormat[i] >= '0' && strFormat[i] <= '9') strSpec += strFormat[i++];
}

bool ReadConversion(const std::string& strFormat, size_t uPercent, Conversion& conv) {
  size_t i = uPercent + 1;
  conv.strSpec = "%";
  while (i < strFormat.size() && std::strchr("-+ #0", strFormat[i])) conv.strSpec += strFormat[i++];
  TakeDigits(strFormat, i, conv.strSpec);
  if (i < strFormat.size() && strFormat[i] == '.') {
    conv.strSpec += strFormat[i++];
    TakeDigits(strFormat, i, conv.strSpec);
  }
  while (i < strFormat.size() && std::strchr("hlLqjzt", strFormat[i])) ++i;
  if (i >= strFormat.size()) return false;
  conv.cLetter = strFormat[i];
  conv.strSpec += conv.cLetter;
  conv.uEnd = i + 1;
  return true;
}

// Formats with at most one argument; fits tells which letters take it and
// render renders one fitting conversion.
template <typename Fits, typename Render>
std::string FormatOne(const std::string& strFormat, Fits fits, Render render) {
  std::string out;
  bool bUsed = false;
  size_t i = 0;
  while (i < strFormat.size()) {
    const char c = strFormat[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < strFormat.size() && strFormat[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    Conversion conv;
    if (!ReadConversion(strFormat, i, conv)) {
      out.append(strFormat, i, std::string::npos);
      break;
    }
    if (!bUsed && fits(conv.cLetter)) {
      out += render(conv.strSpec);
      bUsed = true;
    } else {
      out.append(strFormat, i, conv.uEnd - i);
    }
    i = conv.uEnd;
  }
  if (out.size() > kMaxText) out.resize(kMaxText);
  return out;
}

}  // namespace

std::string CNetChk_MessageFormat::Format(const std::string& strFormat, int nValue) {
  return FormatOne(
      strFormat, [](char c) { return std::strchr("diuxXoc", c) != nullptr; },
      [nValue](const std::string& strSpec) { return KEKernal_FormatText(strSpec.c_str(), nValue); });
}

std::string CNetChk_MessageFormat::Format(const std::string& strFormat, const char* szValue) {
  return FormatOne(
      strFormat, [](char c) { return c == 's'; },
      [szValue](const std::string& strSpec) {
        return KEKernal_FormatText(strSpec.c_str(), szValue ? szValue : "");
      });
}
