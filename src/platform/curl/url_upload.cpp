/*
 * Uploads the whole content of an open stream to a URL with one curl upload request, ReadChunk
 * feeding curl from the stream. The result is true only when curl reports success, and an HTTP
 * error status counts as failure.
 */
#include "platform/url_upload.h"


#include "platform/charset.h"
#include "platform/curl/curl_library.h"

namespace platform {
namespace {

// A return of 0 at the end of the stream or on a read error ends the upload body.
size_t ReadChunk(char* pBuffer, size_t uSize, size_t uCount, void* pFile) {
  return std::fread(pBuffer, uSize, uCount, static_cast<FILE*>(pFile));
}

}  // namespace

bool UploadStreamToUrl(FILE* pFile, const std::string& strUrlGbk, const UrlUploadOptions& options) {
  if (!pFile || strUrlGbk.empty()) return false;
  // The size is measured at the end and the stream rewound, so the upload starts at its first
  // byte; if ftell fails (-1), no length is declared to curl.
  if (std::fseek(pFile, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(pFile);
  std::rewind(pFile);

  const CurlApi* lib = LoadCurl();
  if (!lib) return false;
  CURL* curl = lib->easyInit();
  if (!curl) return false;
  const std::string url = GbkToUtf8(strUrlGbk);
  lib->easySetopt(curl, CURLOPT_URL, url.c_str());
  lib->easySetopt(curl, CURLOPT_UPLOAD, 1L);
  lib->easySetopt(curl, CURLOPT_READFUNCTION, ReadChunk);
  lib->easySetopt(curl, CURLOPT_READDATA, pFile);
  if (size >= 0) lib->easySetopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  lib->easySetopt(curl, CURLOPT_NOPROGRESS, 1L);
  lib->easySetopt(curl, CURLOPT_VERBOSE, options.bVerbose ? 1L : 0L);
  lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.nConnectTimeoutMs));
  lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.nTransferTimeoutMs));
  lib->easySetopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode result = lib->easyPerform(curl);
  lib->easyCleanup(curl);
  return result == CURLE_OK;
}

}  // namespace platform
