// Formats a message text of the string table with its one argument. A text in
// the table may be damaged, so only the first conversion that fits the
// argument takes it (%d %i %u %x %X %o %c for a number, %s for a text, with
// flags, width and precision); any other conversion is copied as it stands
// and can never read a missing argument. Cut at 2048 bytes as every formatted
// text of the program.
#pragma once

#include <string>

class CNetChk_MessageFormat {
 public:
  static std::string Format(const std::string& strFormat, int nValue);
  static std::string Format(const std::string& strFormat, const char* szValue);
};
