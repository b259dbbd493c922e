// The CSV export of a report list: UTF-8 with a byte order mark (so
// spreadsheet programs read the Chinese texts), CR LF line ends, every cell
// quoted. A cell a player wrote that starts like a formula (= + - @, tab or
// CR) gets a leading apostrophe, so opening the export runs nothing.
#pragma once

#include <string>
#include <vector>

#include "CDesk_TimeText.h"
#include "DeskTypes.h"

class CDesk_CsvWriter {
 public:
  static std::string Header();
  static std::string Row(const DeskReport& report, const CDesk_TimeText& time);
  static std::string Cell(const std::string& strText);
};
