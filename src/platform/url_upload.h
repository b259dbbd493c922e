// Sending a file to an address with the upload of the address's own scheme
// (an HTTP(S) PUT, an FTP store, a file: copy), as the crash reporter sends
// its dumps and logs. On Windows (WinINet) the schemes are http and https
// (a PUT) and file: (a copy); an ftp address fails there.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

struct UrlUploadOptions {
  int nConnectTimeoutMs = 15000;    // a transfer never holds the caller for ever
  int nTransferTimeoutMs = 120000;
  bool bVerbose = true;             // the transfer's trace on the error stream
};

// Sends the stream from its start to strUrlGbk (GBK, sent as UTF-8). False
// when the address is empty (nothing is tried) or the transfer fails,
// answers of an HTTP server with an error status included.
bool UploadStreamToUrl(FILE* pFile, const std::string& strUrlGbk, const UrlUploadOptions& options);

}  // namespace platform
