// Decides about one report post and answers with the number the tool reads
// out of {ret=N}: the report's number when it is accepted, otherwise one of
// the platform's refusals. A form that cannot be read, an unknown server and
// a database that fails all get the failure answer (-1), which the tool shows
// as "upload failed".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CDesk_PlayerDirectory.h"
#include "IDesk_ReportStore.h"

class CDesk_ReportIntake {
 public:
  CDesk_ReportIntake(const CDesk_PlayerDirectory& directory, IDesk_ReportStore& store,
                     int64_t nRepeatMs);

  // strRaw: the whole request as received; body: its form; nNowMs: Unix time
  // in milliseconds. strWhy receives a short reason for the log.
  int64_t Take(const std::string& strRaw, std::string_view body, const std::string& strExitIp,
               int64_t nNowMs, std::string& strWhy);

 private:
  const CDesk_PlayerDirectory& m_Directory;
  IDesk_ReportStore& m_Store;
  int64_t m_nRepeatMs;
};
