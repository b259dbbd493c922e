/*
 * Uploads a stream with libcurl. UploadStreamToUrl measures the file and sets up one easy handle
 * that pulls the data through ReadChunk. It then runs the transfer synchronously and releases the
 * handle before reporting whether it succeeded.
 */
#include "platform/url_upload.h"

#include <curl/curl.h>

#include "platform/charset.h"
#include "platform/curl_library.h"

namespace platform {
namespace {

// libcurl's read callback. fread's item count is the number of bytes supplied, and 0 at end of
// file or on a read error ends the upload.
size_t ReadChunk(char* pBuffer, size_t uSize, size_t uCount, void* pFile) {
  return std::fread(pBuffer, uSize, uCount, static_cast<FILE*>(pFile));
}

}  // namespace

bool UploadStreamToUrl(FILE* pFile, const std::string& strUrlGbk, const UrlUploadOptions& options) {
  if (!pFile || strUrlGbk.empty()) return false;
  if (std::fseek(pFile, 0, SEEK_END) != 0) return false;
  // If ftell fails it returns -1; then no size is declared and the upload proceeds without one.
  const long size = std::ftell(pFile);
  std::rewind(pFile);

  InitialiseCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const std::string url = GbkToUtf8(strUrlGbk);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadChunk);
  curl_easy_setopt(curl, CURLOPT_READDATA, pFile);
  if (size >= 0) curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, options.bVerbose ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.nConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.nTransferTimeoutMs));
  // Makes an HTTP error status fail the transfer.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return result == CURLE_OK;
}

}  // namespace platform
