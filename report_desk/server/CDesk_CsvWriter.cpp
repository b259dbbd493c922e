/*
 * Builds the CSV export one line at a time: Header gives the first line and Row gives one report,
 * with every value passed through Cell. Row writes its 14 columns in the same order as the header,
 * so the two must change together.
 */
#include "CDesk_CsvWriter.h"

#include "CDesk_StaffPages.h"

// Wraps the text in double quotes and doubles each quote inside it, so a"b becomes "a""b". A text
// starting with = + - @, tab or CR gets an apostrophe inside the quotes, so =1+1 becomes "'=1+1".
std::string CDesk_CsvWriter::Cell(const std::string& strText) {
  std::string out = "\"";
  if (!strText.empty() && (strText[0] == '=' || strText[0] == '+' || strText[0] == '-' ||
                           strText[0] == '@' || strText[0] == '\t' || strText[0] == '\r')) {
    out += '\'';
  }
  for (char c : strText) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CDesk_CsvWriter::Header() {
  return "\xEF\xBB\xBF\"编号\",\"时间\",\"账号\",\"大区\",\"服务器\",\"网段\",\"运营商\",\"出口IP\","
         "\"延迟(毫秒)\",\"丢包率(%)\",\"网络质量\",\"延迟等级\",\"丢包等级\",\"描述\"\r\n";
}

// Joins the cells with commas in the header's column order and ends the line with CR LF, as the
// header does.
std::string CDesk_CsvWriter::Row(const DeskReport& r, const CDesk_TimeText& time) {
  std::string row;
  // Puts a comma before every cell except the first.
  auto add = [&row](const std::string& cell) {
    if (!row.empty()) row += ',';
    row += cell;
  };
  add(Cell(std::to_string(r.nId)));
  add(Cell(time.Format(r.nReceivedMs)));
  add(Cell(r.strAccount));
  add(Cell(r.strGroup));
  add(Cell(r.strServer));
  add(Cell(r.strSegment));
  add(Cell(r.strCarrier));
  add(Cell(r.strExitIp));
  // A negative delay means there is no measured number. The cell shows ">500" only when the delay
  // grade is DG_POOR and is left empty otherwise.
  add(Cell(r.nDelayMs >= 0 ? std::to_string(r.nDelayMs) : std::string(r.nDelayGrade == DG_POOR ? ">500" : "")));
  // A negative loss percentage is written as an empty cell.
  add(Cell(r.nLossPct >= 0 ? std::to_string(r.nLossPct) : ""));
  add(Cell(CDesk_StaffPages::QualityName(r.nQualityGrade)));
  add(Cell(CDesk_StaffPages::LevelName(r.nDelayGrade)));
  add(Cell(CDesk_StaffPages::LevelName(r.nLossGrade)));
  add(Cell(r.strDescription));
  return row + "\r\n";
}
