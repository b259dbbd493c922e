/*
 * Converts between Unix milliseconds and wall-clock text in a fixed zone of m_nZoneMinutes, with
 * no daylight rules.
 */
#include "CDesk_TimeText.h"

#include <cstdio>
#include <ctime>

namespace {

std::string Strf(int64_t nMs, int nZoneMinutes, const char* szFormat) {
  // Shifting by the zone before gmtime_r gives local wall time: zone 480 adds 28800 s.
  const std::time_t t = static_cast<std::time_t>(nMs / 1000 + nZoneMinutes * 60);
  std::tm parts;
  gmtime_r(&t, &parts);
  char text[40];
  std::strftime(text, sizeof text, szFormat, &parts);
  return text;
}

}  // namespace

std::string CDesk_TimeText::Format(int64_t nMs) const {
  return Strf(nMs, m_nZoneMinutes, "%Y-%m-%d %H:%M:%S");
}

std::string CDesk_TimeText::FormatField(int64_t nMs) const {
  return Strf(nMs, m_nZoneMinutes, "%Y-%m-%dT%H:%M");
}

bool CDesk_TimeText::Parse(const std::string& strText, int64_t& nMs) const {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep = 0;
  int nRead = 0;
  if (strText.size() > 19) return false;
  // Counts how many fields were read, then the length checks below accept only 10, 16 or 19
  // characters.
  const int nFields = std::sscanf(strText.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &nRead);
  if (nFields == 3) {
    if (strText.size() != 10) return false;
  } else if (nFields == 6 || nFields == 7) {
    if (sep != 'T' && sep != ' ') return false;
    const size_t uWant = nFields == 6 ? 16 : 19;
    if (strText.size() != uWant) return false;
  } else {
    return false;
  }
  if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0) {
    return false;
  }
  std::tm parts{};
  parts.tm_year = y - 1900;
  parts.tm_mon = mo - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  parts.tm_min = mi;
  parts.tm_sec = s;
  // timegm reads the fields as UTC, so the zone is subtracted: local midnight in zone 480 is 16:00
  // UTC the day before.
  nMs = (static_cast<int64_t>(timegm(&parts)) - m_nZoneMinutes * 60) * 1000;
  return true;
}
