// Times on the staff page: shown and typed in the desk's configured zone
// (minutes east of UTC; 480 for Beijing time), stored as Unix milliseconds.
#pragma once

#include <cstdint>
#include <string>

class CDesk_TimeText {
 public:
  explicit CDesk_TimeText(int nZoneMinutes) : m_nZoneMinutes(nZoneMinutes) {}

  // "2026-12-13 18:30:05"
  std::string Format(int64_t nMs) const;
  // "2026-12-13T18:30" as a datetime-local field gives it
  std::string FormatField(int64_t nMs) const;
  // Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DD HH:MM[:SS]"; false
  // for anything else.
  bool Parse(const std::string& strText, int64_t& nMs) const;

 private:
  int m_nZoneMinutes;
};
