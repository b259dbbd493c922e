/*
 * Finds the player's carrier in four steps: it downloads the lookup page to a file in the current
 * directory, pulls the bracketed address text out of it, turns that text into a host-order number,
 * and takes the Carrier cell of the first table row whose StartIP..EndIP range holds the number.
 * QueryCarrier runs all of this under one process-wide lock. It fills the result with the default
 * carrier first and overwrites it only on a non-empty match. Once the download has been attempted,
 * it deletes the page file on every path.
 */
#include "netcheck/platform_client/CNetChk_CarrierQuery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/socket.h"

// The lookup page may be chosen when the tool is built.
#ifndef KORU_IP_LOOKUP_URL
#define KORU_IP_LOOKUP_URL "http://ip2city.koru.example/ip2city.asp"
#endif

const char* const CNetChk_CarrierQuery::kTablePath = "./config/sys/IP.csv";
const char* const CNetChk_CarrierQuery::kDefaultCarrier = "其他";
const char* const CNetChk_CarrierQuery::kPageFileName = "userip.txt";

namespace {

// Two lookups at once would share userip.txt; a cut-off lookup still ending
// must not delete the page file of the next one.
std::mutex g_LookupMutex;

constexpr size_t kMaxAddressText = 16;

uint32_t ReadRangeCell(const char* szCell) {
  // A 64-bit decimal of which the low 32 bits count; an empty cell gives 0.
  return static_cast<uint32_t>(std::strtoll(szCell, nullptr, 10));
}

// Network byte order (the bytes a, b, c, d in memory) to a*2^24 + b*2^16 + c*2^8 + d.
uint32_t NetToHost(uint32_t uNet) {
  // The bytes are read as they lie in memory, so the result is the same on any host byte order;
  // the bytes 1, 2, 3, 4 give 0x01020304 = 16909060.
  unsigned char b[4];
  std::memcpy(b, &uNet, 4);
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

void RemovePageFile(const std::string& strPath) {
  if (platform::FileExists(strPath.c_str())) platform::RemoveFile(strPath.c_str());
}

}  // namespace

const char* CNetChk_CarrierQuery::GetDefaultLookupUrl() { return KORU_IP_LOOKUP_URL; }

std::string CNetChk_CarrierQuery::ReadLookupUrl() {
  const std::string strIni = CNetChk_ConfigChecks::GetIniPath();
  return platform::ReadProfileString("netcheck", "IpLookupUrl", GetDefaultLookupUrl(), 1024,
                                           strIni.c_str());
}

CNetChk_CarrierQuery::CNetChk_CarrierQuery(const std::string& strLookupUrl,
                                           const platform::DownloadAbort* pAbort)
    : m_strLookupUrl(strLookupUrl), m_pAbort(pAbort) {}

bool CNetChk_CarrierQuery::FindBracketText(const char* pData, size_t uSize, std::string& strText) {
  long long llStart = 0;
  long long llEnd = 0;
  for (size_t i = 0; i < uSize; ++i) {
    if (pData[i] == '[') {
      llStart = static_cast<long long>(i);
    } else if (pData[i] == ']') {
      llEnd = static_cast<long long>(i);
      break;
    }
  }
  const long long llLength = llEnd - llStart - 1;
  if (llLength < 1 || llLength > static_cast<long long>(kMaxAddressText)) return false;
  strText.assign(pData + llStart + 1, static_cast<size_t>(llLength));
  return true;
}

bool CNetChk_CarrierQuery::ParsePageAddress(const std::string& strPage, uint32_t& uAddress) {
  if (strPage.empty()) {
    Log(WL_ERROR, M_Logic, "获取的内容长度不对，不能转换为ip！");
    return false;
  }
  std::string strText;
  if (!FindBracketText(strPage.data(), strPage.size(), strText)) return false;
  // inet_addr stops at a zero byte as the C text would.
  const std::string strAddress = strText.c_str();
  const uint32_t uNet = platform::inet_addr(strAddress.c_str());
  if (uNet == platform::INADDR_NONE_VALUE) {
    Log(WL_ERROR, M_Logic, "%s为无效ip，解析失败！", strAddress.c_str());
    return false;
  }
  uAddress = NetToHost(uNet);
  Log(WL_WARNING, M_Logic, "获得了玩家出口ip，为%s，解析出来的数字为%d！", strAddress.c_str(),
      static_cast<int>(uAddress));
  return true;
}

bool CNetChk_CarrierQuery::ReadPageAddress(const std::string& strPath, uint32_t& uAddress) {
  std::string strPage;
  if (!platform::ReadFileBytes(strPath.c_str(), strPage)) {
    Log(WL_ERROR, M_Logic, "读临时ip文件失败！");
    return false;
  }
  return ParsePageAddress(strPage, uAddress);
}

bool CNetChk_CarrierQuery::FindCarrier(CTabFile& table, uint32_t uAddress, std::string& strCarrier) {
  // Row 0 is never searched, and both range ends are inclusive.
  for (unsigned uRow = 1; uRow < table.GetRowCount(); ++uRow) {
    const uint32_t uStart = ReadRangeCell(table.GetString(uRow, "StartIP"));
    const uint32_t uEnd = ReadRangeCell(table.GetString(uRow, "EndIP"));
    if (uStart <= uAddress && uAddress <= uEnd) {
      Log(WL_WARNING, M_Logic, "该ip在ip段 %d 到 %d", static_cast<int>(uStart),
          static_cast<int>(uEnd));
      strCarrier = table.GetString(uRow, "Carrier");
      return true;
    }
  }
  return false;
}

void CNetChk_CarrierQuery::QueryCarrier(std::string& result) {
  std::lock_guard<std::mutex> lock(g_LookupMutex);
  result = kDefaultCarrier;

  CTabFile table;
  // The table is loaded before the download, so a missing table costs no network request.
  if (!table.Load(kTablePath, ',', true)) {
    Log(WL_ERROR, M_Logic, "读ip表[%s]失败！", kTablePath);
    return;
  }

  const std::string strPath = platform::GetCurrentDir() + "\\" + kPageFileName;
  platform::DownloadOptions options;
  options.pAbort = m_pAbort;
  // The page file is deleted on failure too, so a partial download is never read by a later
  // lookup.
  if (!platform::DownloadUrlToFile(m_strLookupUrl, strPath.c_str(), options)) {
    RemovePageFile(strPath);
    // An aborted lookup belongs to a stopped upload, which ends silently.
    if (!m_pAbort || !m_pAbort->IsAborted()) Log(WL_ERROR, M_Logic, "下载临时ip文件失败！");
    return;
  }

  uint32_t uAddress = 0;
  const bool bHaveAddress = ReadPageAddress(strPath, uAddress);
  // The file is deleted before the result is checked, so an unreadable page leaves no file behind.
  RemovePageFile(strPath);
  // A table with fewer than 2 rows has no row that the search would look at.
  if (!bHaveAddress || table.GetRowCount() < 2) return;

  std::string strCarrier;
  // A matching row with an empty Carrier cell keeps the default carrier.
  if (FindCarrier(table, uAddress, strCarrier) && !strCarrier.empty()) result = strCarrier;
}
