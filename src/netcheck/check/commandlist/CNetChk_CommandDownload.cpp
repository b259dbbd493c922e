/*
 * Finds and fetches the downloadable command list. ParseUpdateUrls takes the bytes of
 * update_url.xml and collects the addresses of net_check, net_check2, net_check3 and so on, in
 * that order. ReadUpdateUrls only reads the file from the executable's folder. It passes the bytes
 * and whether the read succeeded to ParseUpdateUrls. FetchData downloads one address into memory.
 * Its connect, receive and total limits all come from one seconds value, and it logs the stage at
 * which the download ended.
 */
#include "netcheck/check/commandlist/CNetChk_CommandDownload.h"

#include <tinyxml.h>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/commandlist/CNetChk_CommandXml.h"
#include "platform/file_system.h"
#include "platform/http_download.h"

namespace {

const char* const kUpdateUrlFile = "patch\\update_url.xml";
const char* const kFunction = "CNetChk_CommandMgr::initNewCommandMgr";
const size_t kMaxCommandListBytes = 1u << 20;

}  // namespace

bool CNetChk_CommandDownload::ParseUpdateUrls(const std::string& strBytes, bool bRead,
                                              std::vector<std::string>& vecUrls) {
  TiXmlDocument doc;
  // A failed read leaves the document unparsed, so it has no root and takes the same error path as
  // bytes that are not XML.
  if (bRead) CNetChk_CommandXml::ParseDocument(doc, strBytes);
  const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
  if (!root) {
    Log(WL_ERROR, M_Common, "%s 读取update_url.xml失败", kFunction);
    return false;
  }
  if (!root->FirstChildElement("net_check")) {
    Log(WL_ERROR, M_Common, "%s update_url.xml中net_check未配置，请检查配表", kFunction);
    return false;
  }
  std::string name = "net_check";
  // Numbering starts at 2 because the first name has no suffix. The loop stops at the first
  // missing name: with net_check, net_check2 and net_check4 present, net_check4 is never read.
  for (int number = 2; const TiXmlElement* element = root->FirstChildElement(name.c_str()); ++number) {
    const char* url = CNetChk_CommandXml::ElementText(element);
    // An element with empty text is skipped, but the numbering still goes on to the next name.
    if (*url)
      vecUrls.push_back(url);
    else
      Log(WL_WARNING, M_Common, "%s update_url.xml中%s没有地址，已跳过", kFunction, name.c_str());
    name = "net_check" + std::to_string(number);
  }
  return true;
}

bool CNetChk_CommandDownload::ReadUpdateUrls(const std::string& strModuleDir,
                                             std::vector<std::string>& vecUrls) {
  std::string text;
  const bool bRead = platform::ReadFileBytes((strModuleDir + kUpdateUrlFile).c_str(), text);
  return ParseUpdateUrls(text, bRead, vecUrls);
}

bool CNetChk_CommandDownload::FetchData(const std::string& strUrl, std::string& strOut,
                                        int nTimeoutSec,
                                        const std::function<bool()>& pfnStopRequested) {
  Log(WL_MUST, M_Logic, "%s==>%s开启下载", "FetchData", strUrl.c_str());
  platform::HttpDownloadOptions options;
  // With nTimeoutSec = 30, connect and receive each get 30000 ms and the whole download gets 60000
  // ms.
  options.nConnectTimeoutMs = nTimeoutSec * 1000;
  options.nReceiveTimeoutMs = nTimeoutSec * 1000;
  // 131072 bytes (128 KiB) per read, against a total cap of 1 MiB from kMaxCommandListBytes.
  options.uChunkSize = 131072;
  // A command list is a container of a few KB: a longer answer, or one that
  // takes longer than twice the silence limit, is no list.
  options.uMaxBytes = kMaxCommandListBytes;
  options.nTotalTimeoutMs = nTimeoutSec * 2000;
  options.pfnStopRequested = pfnStopRequested;
  platform::HttpDownloadResult result = platform::HttpDownloadToMemory(strUrl, strOut, options);
  switch (result.eStage) {
    case platform::HttpDownloadStage::kDone:
      Log(WL_INFO, M_Logic, "%s==>%s下载成功", "FetchData", strUrl.c_str());
      return true;
    case platform::HttpDownloadStage::kOpen:
      Log(WL_ERROR, M_Logic, "InternetOpen failed:%d", result.nError);
      return false;
    case platform::HttpDownloadStage::kOpenUrl:
      Log(WL_ERROR, M_Logic, "InternetOpenUrl failed:%d %s", result.nError, strUrl.c_str());
      return false;
    case platform::HttpDownloadStage::kRead:
      Log(WL_ERROR, M_Logic, "InternetReadFile failed:%d", result.nError);
      return false;
    case platform::HttpDownloadStage::kStopped:
      Log(WL_WARNING, M_Logic, "%s==>%s下载已中止，程序正在关闭", "FetchData", strUrl.c_str());
      return false;
  }
  // Reached only for a stage value the switch does not name; that is counted as a failure without
  // a log line.
  return false;
}
