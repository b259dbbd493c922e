/*
 * Turns ping output into a loss percentage and a rounded average delay, with the texts they came
 * from. Parse always runs the Windows reader first, which resets both figures and fills them from
 * the "% loss)" and average lines. Only when no Windows loss or average marker appears anywhere in
 * the output does it run the host reader, which overwrites the figures if it finds a packet loss
 * or rtt/round-trip line. The helpers below split lines and slash-separated fields, trim blanks,
 * and convert figures clamped to the int range.
 */
#include "netcheck/check/judge/CNetChk_PingStatistics.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Windows prints "(0% loss)," and Wine's own ping "(0% loss)" without the
// comma.
const char* const kLossMarkerEn = "% loss)";
const char* const kLossMarkerCn = "% 丢失)";
const char* const kAverageMarkerEn = "Average =";
const char* const kAverageMarkerCn = "平均 =";

// Lines split at each line feed; a carriage return before it stays in the line.
std::vector<std::string> SplitLines(const std::string& strText) {
  std::vector<std::string> vecLines;
  size_t uStart = 0;
  for (;;) {
    size_t uEnd = strText.find('\n', uStart);
    if (uEnd == std::string::npos) {
      vecLines.push_back(strText.substr(uStart));
      return vecLines;
    }
    vecLines.push_back(strText.substr(uStart, uEnd - uStart));
    uStart = uEnd + 1;
  }
}

// The C library's decimal conversion: leading blanks, a sign, the leading
// digits; 0 when there are none. Kept within the int range.
int DecimalValue(const std::string& strText) {
  long lValue = std::strtol(strText.c_str(), nullptr, 10);
  // strtol already clamps to the long range; these lines narrow that to int, so "99999999999"
  // gives INT_MAX where long is 64 bits.
  if (lValue > INT_MAX) return INT_MAX;
  if (lValue < INT_MIN) return INT_MIN;
  return static_cast<int>(lValue);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A figure such as "0.062" rounded to whole units; -1 when it is no figure.
int RoundedFigure(const std::string& strFigure) {
  size_t i = 0;
  long long llValue = 0;
  if (strFigure.empty() || !IsDigit(strFigure[0])) return -1;
  while (i < strFigure.size() && IsDigit(strFigure[i])) {
    // Accumulation stops once the value reaches INT_MAX, so a long run of digits cannot overflow;
    // the clamp below then caps it.
    if (llValue < INT_MAX) llValue = llValue * 10 + (strFigure[i] - '0');
    ++i;
  }
  // Only the first decimal digit decides the rounding: "0.099" stays 0, "12.5" becomes 13, "12.49"
  // stays 12.
  if (i + 1 < strFigure.size() && strFigure[i] == '.' && IsDigit(strFigure[i + 1]) &&
      strFigure[i + 1] >= '5')
    ++llValue;
  return llValue > INT_MAX ? INT_MAX : static_cast<int>(llValue);
}

std::string Trim(const std::string& strText) {
  // Strips blanks, tabs and carriage returns at both ends; a line holding only those gives an
  // empty string.
  size_t uFirst = strText.find_first_not_of(" \t\r");
  if (uFirst == std::string::npos) return std::string();
  size_t uLast = strText.find_last_not_of(" \t\r");
  return strText.substr(uFirst, uLast - uFirst + 1);
}

std::vector<std::string> SplitSlashes(const std::string& strText) {
  std::vector<std::string> vecParts;
  size_t uStart = 0;
  for (;;) {
    size_t uEnd = strText.find('/', uStart);
    // When no slash is left, uEnd is npos and the substring takes the rest, so "a/b" gives "a" and
    // "b", and text with no slash gives one part.
    vecParts.push_back(Trim(strText.substr(uStart, uEnd - uStart)));
    if (uEnd == std::string::npos) return vecParts;
    uStart = uEnd + 1;
  }
}

bool StartsWith(const std::string& strText, const char* szPrefix) {
  return strText.compare(0, std::char_traits<char>::length(szPrefix), szPrefix) == 0;
}

}  // namespace

void CNetChk_PingStatistics::Parse(const std::string& strOutput) {
  ParseWindows(strOutput);
  // The marker test covers the whole output, so a single Windows marker keeps the host reader from
  // running and the Windows figures stand.
  bool bWindowsMarker = strOutput.find(kLossMarkerEn) != std::string::npos ||
                        strOutput.find(kLossMarkerCn) != std::string::npos ||
                        strOutput.find(kAverageMarkerEn) != std::string::npos ||
                        strOutput.find(kAverageMarkerCn) != std::string::npos;
  if (!bWindowsMarker) ParseHost(strOutput);
}

void CNetChk_PingStatistics::ParseWindows(const std::string& strOutput) {
  std::string strLossLine, strAverageLine;
  size_t uLossPos = std::string::npos, uAveragePos = std::string::npos;
  bool bLossLine = false, bAverageLine = false;
  // Every line is tested; the last line holding a loss marker and the last line holding a blank or
  // '=' are the ones kept.
  for (const std::string& strLine : SplitLines(strOutput)) {
    size_t uPos = strLine.find(kLossMarkerEn);
    if (uPos == std::string::npos) uPos = strLine.find(kLossMarkerCn);
    if (uPos != std::string::npos) {
      strLossLine = strLine;
      uLossPos = uPos;
      bLossLine = true;
    }
    // In "Minimum = 1ms, Maximum = 2ms, Average = 1ms" the last '=' or blank is the blank just
    // before "1ms".
    uPos = strLine.find_last_of("= ");
    if (uPos != std::string::npos) {
      strAverageLine = strLine;
      uAveragePos = uPos;
      bAverageLine = true;
    }
  }

  // Both figures are reset first, so output without a loss line leaves loss 100, and without an
  // average the delay stays -1.
  m_strLossText.clear();
  m_nLoss = 100;
  if (bLossLine) {
    // Example: "Lost = 0 (0% loss)," is cut to "Lost = 0 (0", then after the last '(' to "0",
    // giving loss 0.
    m_strLossText = strLossLine.substr(0, uLossPos);
    size_t uOpen = m_strLossText.rfind('(');
    if (uOpen != std::string::npos) m_strLossText = m_strLossText.substr(uOpen + 1);
    m_nLoss = DecimalValue(m_strLossText);
  }

  m_strDelayText.clear();
  m_nDelay = -1;
  // The kept line counts as the average line only when it carries an average marker; otherwise its
  // whole text becomes the delay text and the delay stays -1.
  if (bAverageLine && (strAverageLine.find(kAverageMarkerEn) != std::string::npos ||
                       strAverageLine.find(kAverageMarkerCn) != std::string::npos)) {
    // With the example line the text after that blank is "1ms" (or "1ms\r"), cut before "ms" to
    // "1", so the delay is 1.
    m_strDelayText = strAverageLine.substr(uAveragePos + 1);
    size_t uMs = m_strDelayText.find("ms");
    if (uMs != std::string::npos) m_strDelayText = m_strDelayText.substr(0, uMs);
    m_nDelay = DecimalValue(m_strDelayText);
  } else if (bAverageLine) {
    m_strDelayText = strAverageLine;
  }
}

bool CNetChk_PingStatistics::ParseHost(const std::string& strOutput) {
  bool bLoss = false, bDelay = false;
  std::string strLossText, strDelayText;
  int nDelay = -1;
  // Results collect in locals and are stored only when a loss or an average was found; when
  // several lines match, the last one wins.
  for (const std::string& strLine : SplitLines(strOutput)) {
    // "4 packets transmitted, 4 received, 0% packet loss, time 3004ms"
    size_t uPos = strLine.find("% packet loss");
    if (uPos != std::string::npos) {
      size_t uStart = uPos;
      while (uStart > 0 && (IsDigit(strLine[uStart - 1]) || strLine[uStart - 1] == '.')) --uStart;
      if (uStart < uPos) {
        strLossText = strLine.substr(uStart, uPos - uStart);
        bLoss = true;
      }
    }
    // "rtt min/avg/max/mdev = 0.050/0.099/0.148/0.049 ms" and the
    // "round-trip min/avg/max[/stddev] = a/b/c[/d] ms" forms.
    std::string strTrimmed = Trim(strLine);
    // The field names start after the "rtt " or "round-trip " prefix; other lines, and lines whose
    // '=' comes before that point, are skipped.
    size_t uNames = StartsWith(strTrimmed, "rtt ")          ? 4
                    : StartsWith(strTrimmed, "round-trip ") ? 11
                                                            : std::string::npos;
    size_t uEquals = strTrimmed.find('=');
    if (uNames == std::string::npos || uEquals == std::string::npos || uEquals < uNames) continue;
    std::vector<std::string> vecNames =
        SplitSlashes(strTrimmed.substr(uNames, uEquals - uNames));
    // The values after '=' are cut at the first blank to drop the unit: "0.050/0.099/0.148/0.049
    // ms" leaves four figures.
    std::string strValues = Trim(strTrimmed.substr(uEquals + 1));
    size_t uBlank = strValues.find(' ');
    if (uBlank != std::string::npos) strValues = strValues.substr(0, uBlank);
    std::vector<std::string> vecValues = SplitSlashes(strValues);
    // The average is the field named "avg", or field 1 when no name matches; with min/avg/max/mdev
    // that is "0.099", which rounds to 0.
    size_t uAverage = 1;
    for (size_t i = 0; i < vecNames.size(); ++i)
      if (vecNames[i] == "avg") uAverage = i;
    // A line with too few values or an average that is no figure is skipped, leaving any earlier
    // result in place.
    if (uAverage >= vecValues.size()) continue;
    int nValue = RoundedFigure(vecValues[uAverage]);
    if (nValue < 0) continue;
    strDelayText = vecValues[uAverage];
    nDelay = nValue;
    bDelay = true;
  }
  if (!bLoss && !bDelay) return false;
  m_strLossText = strLossText;
  m_nLoss = bLoss ? DecimalValue(strLossText) : 100;
  m_strDelayText = strDelayText;
  m_nDelay = bDelay ? nDelay : -1;
  return true;
}
