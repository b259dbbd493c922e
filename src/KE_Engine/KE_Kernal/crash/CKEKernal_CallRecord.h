// The record of recent calls that the crash report prints: a basic-information
// text and the last calls any code chose to record (newest last). Recording
// takes no lock, because the crash reporter reads the record from a faulting
// thread; a line being written at that very moment may show half-written.
#pragma once

#include <string>
#include <vector>

class CKEKernal_CallRecord {
 public:
  static constexpr int kMaxCalls = 32;
  static constexpr int kMaxText = 128;  // bytes kept of each text, zero included

  // The basic-information text of the record (for example the account and
  // server the tool checks for).
  static void SetBasicInfo(const char* szInfo);
  static std::string GetBasicInfo();

  // Records one call (a function name, with details if wanted).
  static void Record(const char* szCall);
  // The last recorded call, empty when none was recorded.
  static std::string GetLast();
  // The kept calls, oldest first.
  static std::vector<std::string> GetCalls();

  // Forgets everything (tests).
  static void Clear();
};
