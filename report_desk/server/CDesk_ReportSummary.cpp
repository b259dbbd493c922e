/*
 * Pulls the quality, delay and loss grades and figures out of the first lines of a report text,
 * one line at a time. Lines without any of the three labels change nothing, and a label seen twice
 * keeps its last reading.
 */
#include "CDesk_ReportSummary.h"

#include <string>

namespace {

const size_t kLinesLooked = 8;
// Digits stop being read once the value passes this bound, which keeps it within int: at most
// 1,000,000,009.
const int kMaxFigure = 100000000;

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return true;
}

// 低/中/高 for delay and loss, 良好/一般/较差 for the quality.
int LevelOf(std::string_view& text, const char* const* words) {
  // The grade is the index of the matching word, so each words array runs from DG_GOOD to DG_POOR.
  for (int grade = DG_GOOD; grade <= DG_POOR; ++grade) {
    if (TakePrefix(text, words[grade])) return grade;
  }
  return DG_NONE;
}

// The decimal figure at the start of the text, -1 without digits.
int FigureOf(std::string_view text) {
  int value = 0;
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9' && value <= kMaxFigure) {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  return n == 0 ? -1 : value;
}

const char* const kQualityWords[] = {"良好", "一般", "较差"};
const char* const kLevelWords[] = {"低", "中", "高"};

}  // namespace

void CDesk_ReportSummary::ReadLine(std::string_view line, DeskReport& report) {
  if (TakePrefix(line, "网络质量:")) {
    report.nQualityGrade = LevelOf(line, kQualityWords);
  } else if (TakePrefix(line, "网络延迟:")) {
    report.nDelayGrade = LevelOf(line, kLevelWords);
    report.nDelayMs = FigureOf(line);  // "大于500毫秒" has no leading digits: -1
  } else if (TakePrefix(line, "丢包率:")) {
    report.nLossGrade = LevelOf(line, kLevelWords);
    report.nLossPct = FigureOf(line);
  }
}

void CDesk_ReportSummary::Read(std::string_view text, DeskReport& report) {
  size_t uStart = 0;
  // At most kLinesLooked lines are read; a text without LF counts as one line.
  for (size_t n = 0; n < kLinesLooked && uStart < text.size(); ++n) {
    size_t uEnd = text.find('\n', uStart);
    if (uEnd == std::string_view::npos) uEnd = text.size();
    ReadLine(text.substr(uStart, uEnd - uStart), report);
    uStart = uEnd + 1;
  }
}
