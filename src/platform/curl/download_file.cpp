/*
 * Downloads a URL into a file through the loaded curl API. DownloadUrlToFile opens the target
 * file, sets up one easy handle and runs it. OnData writes each received piece through the shared
 * Transfer record, and OnProgress polls the abort flag. Both callbacks stop the transfer by their
 * return value and leave the reason in Transfer, which the caller reads after closing the file to
 * pick the error text.
 */
#include "platform/download_file.h"


#include <cstdio>
#include <mutex>

#include "platform/charset.h"
#include "platform/curl/curl_library.h"
#include "platform/file_system.h"

namespace platform {
namespace {

// Shared by the call and both callbacks for one perform; the flags record why a callback stopped
// the transfer, since curl itself reports only a write error or an abort.
struct Transfer {
  FILE* pFile = nullptr;
  size_t uWritten = 0;
  size_t uMaxBytes = 0;
  bool bTooLarge = false;
  bool bWriteFailed = false;
  const DownloadAbort* pAbort = nullptr;
};

size_t OnData(char* pData, size_t uSize, size_t uCount, void* pUser) {
  Transfer* t = static_cast<Transfer*>(pUser);
  size_t n = uSize * uCount;
  if (t->pAbort && t->pAbort->IsAborted()) return 0;
  // With uMaxBytes 100 and 90 bytes written, a 20-byte piece gives 110 > 100, so none of it is
  // written and the download fails as too large.
  if (t->uWritten + n > t->uMaxBytes) {
    t->bTooLarge = true;
    return 0;
  }
  if (std::fwrite(pData, 1, n, t->pFile) != n) {
    t->bWriteFailed = true;
    return 0;
  }
  t->uWritten += n;
  return n;
}

// A nonzero return makes curl abort, so an abort is seen even while no data arrives.
int OnProgress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer* t = static_cast<Transfer*>(pUser);
  return (t->pAbort && t->pAbort->IsAborted()) ? 1 : 0;
}

}  // namespace

bool DownloadUrlToFile(const std::string& urlGbk, const char* gbkPath,
                       const DownloadOptions& options, std::string* pError) {
  auto fail = [pError](const std::string& why) {
    if (pError) *pError = why;
    return false;
  };
  if (options.pAbort && options.pAbort->IsAborted()) return fail("aborted");
  const CurlApi* lib = LoadCurl();
  if (!lib) return fail(CurlLoadError());

  Transfer transfer;
  transfer.uMaxBytes = options.uMaxBytes;
  transfer.pAbort = options.pAbort;
  transfer.pFile = OpenFile(gbkPath, "wb");
  if (!transfer.pFile) return fail("cannot create the file");

  CURL* curl = lib->easyInit();
  if (!curl) {
    std::fclose(transfer.pFile);
    return fail("curl_easy_init failed");
  }
  const std::string url = GbkToUtf8(urlGbk);
  char szError[CURL_ERROR_SIZE] = {0};
  lib->easySetopt(curl, CURLOPT_URL, url.c_str());
  lib->easySetopt(curl, CURLOPT_ERRORBUFFER, szError);
  lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
  lib->easySetopt(curl, CURLOPT_FAILONERROR, 1L);
  lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.nConnectTimeoutMs);
  lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, options.nTotalTimeoutMs);
  lib->easySetopt(curl, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; KORUNetcheck)");
  lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  lib->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
  lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  lib->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

  CURLcode code = lib->easyPerform(curl);
  lib->easyCleanup(curl);
  // Closing before the checks flushes the last buffered bytes; a failing close counts as a write
  // failure.
  bool bClosed = std::fclose(transfer.pFile) == 0;

  // The flags come before the curl code, because a callback's stop only surfaces as a generic curl
  // error.
  if (transfer.pAbort && transfer.pAbort->IsAborted()) return fail("aborted");
  if (transfer.bTooLarge) return fail("the body is larger than the limit");
  if (transfer.bWriteFailed || !bClosed) return fail("writing the file failed");
  // curl's own message in the error buffer is preferred; when it stayed empty the generic text for
  // the code is used.
  if (code != CURLE_OK) return fail(szError[0] ? szError : lib->easyStrerror(code));
  return true;
}

}  // namespace platform
