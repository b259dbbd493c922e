#include "platform/http_download.h"


#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/charset.h"
#include "platform/curl/curl_library.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
  const CurlApi* pLib = nullptr;
  CURL* pCurl = nullptr;
  std::string* pOut = nullptr;
  size_t uReceived = 0;
  size_t uMaxBytes = 0;
  bool bTooLarge = false;
  bool bAnswerStarted = false;  // the headers of the final answer (no redirect) arrived
  Clock::duration receiveTimeout{};
  Clock::time_point lastActivity = Clock::now();
  bool bTimedOut = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer* transfer = static_cast<Transfer*>(user);
  transfer->bAnswerStarted = true;
  transfer->lastActivity = Clock::now();
  const size_t length = size * count;
  if (length > transfer->uMaxBytes - transfer->uReceived) {
    transfer->bTooLarge = true;
    return 0;
  }
  transfer->uReceived += length;
  transfer->pOut->append(data, length);
  return length;
}

// The receive time-out is the longest silence between the request and the
// answer or between two pieces of it, as a socket's receive time-out is; the
// silence is measured from the moment the connection stands.
int OnConnected(void* user, char*, char*, int, int) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer* transfer = static_cast<Transfer*>(user);
  if (Clock::now() - transfer->lastActivity <= transfer->receiveTimeout) return 0;
  transfer->bTimedOut = true;
  return 1;
}

// A redirect is followed inside the opening of the URL, as WinINet does, so
// the answer counts as started only when a header block ends that is not
// followed to another address.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Transfer* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  transfer->lastActivity = Clock::now();
  const bool endOfHeaders = (length == 2 && data[0] == '\r' && data[1] == '\n') ||
                            (length == 1 && data[0] == '\n');
  if (endOfHeaders) {
    char* redirect = nullptr;
    transfer->pLib->easyGetinfo(transfer->pCurl, CURLINFO_REDIRECT_URL, &redirect);
    if (!redirect) transfer->bAnswerStarted = true;
  }
  return length;
}

// The system's proxy settings are the usual environment variables, which
// libcurl reads itself; loopback addresses are always reached directly, as the
// local stand-ins of the outside servers are.
std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

// Drives the transfer in steps through the multi interface (as the easy
// interface's perform does inside), so the stop request can be asked between
// the library's waits for the network, which otherwise last up to a second.
CURLcode Perform(const CurlApi* lib, CURL* curl, const std::function<bool()>& pfnStop,
                 bool& bStopped) {
  CURLM* multi = lib->multiInit();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  if (lib->multiAddHandle(multi, curl) != CURLM_OK) {
    lib->multiCleanup(multi);
    return CURLE_FAILED_INIT;
  }
  CURLcode code = CURLE_FAILED_INIT;
  for (;;) {
    if (pfnStop && pfnStop()) {
      bStopped = true;
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (lib->multiPerform(multi, &running) != CURLM_OK) break;
    if (running == 0) {
      int left = 0;
      const CURLMsg* message = lib->multiInfoRead(multi, &left);
      if (message && message->msg == CURLMSG_DONE) code = message->data.result;
      break;
    }
    if (lib->multiPoll(multi, nullptr, 0, kStopPollMs, nullptr) != CURLM_OK) break;
  }
  lib->multiRemoveHandle(multi, curl);
  lib->multiCleanup(multi);
  return code;
}

}  // namespace

HttpDownloadResult HttpDownloadToMemory(const std::string& strUrl, std::string& strOut,
                                        const HttpDownloadOptions& options) {
  HttpDownloadResult result;
  const CurlApi* lib = LoadCurl();
  CURL* curl = lib ? lib->easyInit() : nullptr;
  if (!curl) {
    result.eStage = HttpDownloadStage::kOpen;
    result.nError = CURLE_FAILED_INIT;
    result.strError = lib ? lib->easyStrerror(CURLE_FAILED_INIT) : CurlLoadError();
    return result;
  }

  Transfer transfer;
  transfer.pLib = lib;
  transfer.pCurl = curl;
  transfer.pOut = &strOut;
  transfer.receiveTimeout = std::chrono::milliseconds(options.nReceiveTimeoutMs);
  transfer.uMaxBytes = options.uMaxBytes;
  const std::string url = GbkToUtf8(strUrl);
  const std::string noProxy = NoProxyList();
  curl_slist* headers = nullptr;
  headers = lib->slistAppend(headers, "Cache-Control: no-cache");
  headers = lib->slistAppend(headers, "Pragma: no-cache");

  lib->easySetopt(curl, CURLOPT_URL, url.c_str());
  lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
  lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
  lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
  lib->easySetopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.nConnectTimeoutMs));
  lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.nTotalTimeoutMs));
  lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.uMaxBytes));
  lib->easySetopt(curl, CURLOPT_PREREQFUNCTION, OnConnected);
  lib->easySetopt(curl, CURLOPT_PREREQDATA, &transfer);
  lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  lib->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
  lib->easySetopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(options.uChunkSize));
  lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  lib->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
  lib->easySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  lib->easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
  lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.strCaFile.empty()) lib->easySetopt(curl, CURLOPT_CAINFO, options.strCaFile.c_str());

  bool bStopped = false;
  CURLcode code = Perform(lib, curl, options.pfnStopRequested, bStopped);
  if (code == CURLE_ABORTED_BY_CALLBACK && transfer.bTimedOut) code = CURLE_OPERATION_TIMEDOUT;
  if (code == CURLE_WRITE_ERROR && transfer.bTooLarge) code = CURLE_FILESIZE_EXCEEDED;
  lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.nHttpStatus);
  if (code == CURLE_OK) {
    result.eStage = HttpDownloadStage::kDone;
  } else if (bStopped) {
    result.eStage = HttpDownloadStage::kStopped;
    result.nError = static_cast<int>(code);
    result.strError = "stopped by the caller";
  } else {
    result.eStage = transfer.bAnswerStarted ? HttpDownloadStage::kRead : HttpDownloadStage::kOpenUrl;
    result.nError = static_cast<int>(code);
    result.strError = lib->easyStrerror(code);
  }
  lib->slistFreeAll(headers);
  lib->easyCleanup(curl);
  return result;
}

}  // namespace platform
