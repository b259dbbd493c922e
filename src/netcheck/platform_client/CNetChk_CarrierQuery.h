// The player's carrier: fetches a page that tells the caller its public
// (exit) address between square brackets, takes the address out of it and
// looks it up in the carrier table "./config/sys/IP.csv" (columns StartIP,
// EndIP as host-order decimal numbers, Carrier). Every failure ends in the
// default carrier "其他".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/download_file.h"

class CTabFile;

class CNetChk_CarrierQuery {
 public:
  static const char* const kTablePath;     // "./config/sys/IP.csv"
  static const char* const kDefaultCarrier;  // "其他"
  static const char* const kPageFileName;  // "userip.txt"

  // The built-in address of the lookup page.
  static const char* GetDefaultLookupUrl();

  // The lookup page address in use: the key IpLookupUrl of the section
  // "netcheck" in the current directory's netcheck.ini, else the built-in one.
  static std::string ReadLookupUrl();

  // pAbort, when given, cuts a running download off; the lookup then ends
  // with the default carrier and without a log line.
  CNetChk_CarrierQuery(const std::string& strLookupUrl, const platform::DownloadAbort* pAbort);

  // Blocking. result becomes the carrier found, or "其他"; it holds "其他"
  // from the very start of the call. Lookups in one process run one at a time
  // because they share the page file.
  void QueryCarrier(std::string& result);

  // The bracket rule: the last "[" before the first "]" and that "]" enclose
  // the address text, used only when it is 1 to 16 bytes long. A missing "["
  // counts as position 0, a missing "]" as position 0 (so no text).
  static bool FindBracketText(const char* pData, size_t uSize, std::string& strText);

  // The exit address of a lookup page held in memory, in host order; false
  // (with its log line) when the page has none or an invalid one.
  static bool ParsePageAddress(const std::string& strPage, uint32_t& uAddress);

  // The first data row of the table whose range holds uAddress decides;
  // false when none does. strCarrier is that row's Carrier cell (maybe empty).
  static bool FindCarrier(CTabFile& table, uint32_t uAddress, std::string& strCarrier);

 private:
  // Reads the page file and parses its address; false when there is none.
  static bool ReadPageAddress(const std::string& strPath, uint32_t& uAddress);

  std::string m_strLookupUrl;
  const platform::DownloadAbort* m_pAbort;
};
