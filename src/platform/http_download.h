// Download of one URL into memory, standing in for the WinINet sequence
// InternetOpen (system proxy settings, no agent name) / InternetSetOption
// (connect and receive time-outs) / InternetOpenUrl (forced reload) /
// InternetReadFile (chunks appended until a read returns nothing).
//
// Reproduced: the proxies configured for the system (here the usual proxy
// environment variables; loopback addresses never go through a proxy), no
// User-Agent header, no cached copy (the request asks caches on the way not to
// answer from their store), redirects followed, any HTTP answer counts as a
// download (an error page included), the body appended chunk by chunk so a
// transfer cut off half-way keeps what arrived, certificates of https servers
// verified against the system's trust store.
// Added here: a bound on the body's size and an overall deadline, so a server
// that streams without end or drips its bytes cannot hold the caller or fill
// its memory; either one ends the download as a failure. And a stop request
// of the caller's, asked every tenth of a second while the download waits,
// so a program that is asked to close does not wait for a slow server.
// On Windows the implementation is that WinINet sequence itself, run on a
// worker thread that the caller watches: a stop request or the deadline
// closes its handles (InternetCloseHandle), which ends a blocked call.
// Not reproduced: WinINet's own disk cache (none on Linux; not written on
// Windows), ftp, gopher and file URLs (only http and https are fetched). The
// error code of a failure is the system's: libcurl's code (CURLcode) on
// Linux, the WinINet or Windows error number on Windows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// The call of the WinINet sequence a failure belongs to.
enum class HttpDownloadStage {
  kDone,     // the whole body was read
  kOpen,     // the Internet handle could not be made (InternetOpen)
  kOpenUrl,  // no answer: bad URL, no connection, time-out before the headers,
             // TLS or certificate failure (InternetOpenUrl)
  kRead,     // the answer started but the body was cut off (InternetReadFile)
  kStopped,  // the caller's stop request ended it
};

struct HttpDownloadOptions {
  int nConnectTimeoutMs = 30000;   // connecting, TLS handshake included
  int nReceiveTimeoutMs = 30000;   // longest wait for the next bytes
  size_t uChunkSize = 131072;      // largest piece handed over per read
  size_t uMaxBytes = 1u << 20;     // a longer body fails the download (kRead, or kOpenUrl
                                   // when its announced length is already too long)
  int nTotalTimeoutMs = 60000;     // the whole transfer, connecting included
  std::string strCaFile;           // trust anchors (PEM file, host path) used instead of
                                   // the system store; empty = system store (Linux only:
                                   // Windows always uses its system store)
  // Asked on the calling thread before the download starts and then about
  // every kStopPollMs while it runs; true ends it at once (kStopped), what
  // arrived staying in the output. Empty = never stopped.
  std::function<bool()> pfnStopRequested;
};

// How often, in milliseconds, a running download asks its stop request.
constexpr int kStopPollMs = 100;

struct HttpDownloadResult {
  HttpDownloadStage eStage = HttpDownloadStage::kOpen;
  int nError = 0;          // 0 on success, else the library's error code
  long nHttpStatus = 0;    // status of the answer, 0 when none arrived
  std::string strError;    // readable reason, empty on success
};

// Appends the body of strUrl (GBK like every text of the program; sent as
// UTF-8) to strOut; returns where it stopped.
HttpDownloadResult HttpDownloadToMemory(const std::string& strUrl, std::string& strOut,
                                        const HttpDownloadOptions& options);

}  // namespace platform
