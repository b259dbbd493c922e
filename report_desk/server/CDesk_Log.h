// The desk's log: one line per event on standard error, with the time and
// the level. Callable from any thread.
#pragma once

#include <string>

class CDesk_Log {
 public:
  enum ELevel : int { DL_INFO = 0, DL_WARNING = 1, DL_ERROR = 2 };

  static void Write(ELevel eLevel, const std::string& strText);
  static void Info(const std::string& strText) { Write(DL_INFO, strText); }
  static void Warning(const std::string& strText) { Write(DL_WARNING, strText); }
  static void Error(const std::string& strText) { Write(DL_ERROR, strText); }
  // Lines below this level are dropped (the benchmark keeps only errors).
  static void SetLevel(ELevel eLevel);
};
