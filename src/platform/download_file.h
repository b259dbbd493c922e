// Downloading a web address into a file, standing in for URLDownloadToFile.
//
// Reproduces: one HTTP(S) GET of the address, redirects followed, the body
// written to the named file (created or replaced), success or failure as the
// result. An answer with an HTTP error status (400 and above) is a failure, as
// it is not the page asked for.
// Does not reproduce: the browser cache, progress callbacks, other schemes
// than http and https (redirects elsewhere fail).
//
// In addition a download can be aborted from another thread through a
// DownloadAbort object; the call then returns false within about a second.
// A body larger than the given limit fails the download, so a runaway page
// cannot fill the disk, and the whole transfer has a deadline, so a page that
// drips its bytes cannot hold the caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace platform {

class DownloadAbort {
 public:
  void Abort() { m_bAborted.store(true); }
  bool IsAborted() const { return m_bAborted.load(); }

 private:
  std::atomic<bool> m_bAborted{false};
};

struct DownloadOptions {
  size_t uMaxBytes = 4u * 1024u * 1024u;  // larger bodies fail the download
  long nConnectTimeoutMs = 30000;
  long nTotalTimeoutMs = 60000;           // the whole transfer, connecting included
  const DownloadAbort* pAbort = nullptr;
};

// Downloads urlGbk (a GBK text, converted to UTF-8 for the request) into the
// file gbkPath. On failure the reason is put into *pError when given; the file
// may then exist with part of the body.
bool DownloadUrlToFile(const std::string& urlGbk, const char* gbkPath,
                       const DownloadOptions& options, std::string* pError = nullptr);

}  // namespace platform
