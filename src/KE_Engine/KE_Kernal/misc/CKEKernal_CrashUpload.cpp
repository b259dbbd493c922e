/*
 * Uploads a file or an open stream to an address through libcurl's upload mode. SendFile opens the
 * path in binary, passes the stream to SendStream and closes it afterwards. SendStream measures
 * the stream, rewinds it and lets curl pull the bytes through ReadChunk within fixed time limits.
 * Success means curl returned CURLE_OK, and with CURLOPT_FAILONERROR an HTTP status of 400 or
 * above counts as a failure.
 */
#include "KE_Kernal/misc/CKEKernal_CrashUpload.h"

#include <curl/curl.h>

#include <string>

#include "platform/charset.h"
#include "platform/file_system.h"

namespace {

// A transfer never holds the crashed process forever.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTransferTimeoutSeconds = 120;

// curl ends the upload when this returns 0, which happens at end of file or after a read error.
size_t ReadChunk(char* pBuffer, size_t uSize, size_t uCount, void* pFile) {
  return std::fread(pBuffer, uSize, uCount, static_cast<FILE*>(pFile));
}

}  // namespace

bool CKEKernal_CrashUpload::SendStream(FILE* pFile, const char* szAddress, const char* szName) {
  if (!pFile || !szAddress || !*szAddress) return false;
  // If ftell fails it gives -1 and no length is announced. The rewind makes the upload start at
  // the first byte.
  if (std::fseek(pFile, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(pFile);
  std::rewind(pFile);

  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  // The name is appended with no separator, so the address must end with its own.
  const std::string url = platform::GbkToUtf8(std::string(szAddress) + (szName ? szName : ""));
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadChunk);
  curl_easy_setopt(curl, CURLOPT_READDATA, pFile);
  if (size >= 0) curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return result == CURLE_OK;
}

bool CKEKernal_CrashUpload::SendFile(const char* szPath, const char* szAddress,
                                     const char* szName) {
  if (!szAddress || !*szAddress) return false;
  FILE* file = platform::OpenFile(szPath, "rb");
  if (!file) return false;
  const bool sent = SendStream(file, szAddress, szName);
  std::fclose(file);
  return sent;
}
