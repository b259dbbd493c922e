#include "platform/download_file.h"

#include <cstdio>

#include "platform/file_system.h"
#include "platform/http_download.h"

namespace platform {

// The page is fetched into memory (it is bounded) and written only once it
// arrived whole, so a download cut off or aborted leaves no file behind that
// a worker still holds open and nobody could delete.
bool DownloadUrlToFile(const std::string& urlGbk, const char* gbkPath,
                       const DownloadOptions& options, std::string* pError) {
  auto fail = [pError](const std::string& why) {
    if (pError) *pError = why;
    return false;
  };
  const DownloadAbort* pAbort = options.pAbort;
  if (pAbort && pAbort->IsAborted()) return fail("aborted");

  HttpDownloadOptions download;
  download.nConnectTimeoutMs = static_cast<int>(options.nConnectTimeoutMs);
  download.nReceiveTimeoutMs = static_cast<int>(options.nTotalTimeoutMs);
  download.nTotalTimeoutMs = static_cast<int>(options.nTotalTimeoutMs);
  download.uMaxBytes = options.uMaxBytes;
  if (pAbort) download.pfnStopRequested = [pAbort] { return pAbort->IsAborted(); };
  std::string body;
  const HttpDownloadResult result = HttpDownloadToMemory(urlGbk, body, download);
  if (result.eStage == HttpDownloadStage::kStopped) return fail("aborted");
  if (result.eStage != HttpDownloadStage::kDone)
    return fail(result.strError + " (" + std::to_string(result.nError) + ")");
  // No status line at all is no page either.
  if (result.nHttpStatus < 100 || result.nHttpStatus >= 400)
    return fail("the server answered with status " + std::to_string(result.nHttpStatus));

  FILE* pFile = OpenFile(gbkPath, "wb");
  if (!pFile) return fail("cannot create the file");
  const bool bWritten = std::fwrite(body.data(), 1, body.size(), pFile) == body.size();
  const bool bClosed = std::fclose(pFile) == 0;
  if (!bWritten || !bClosed) return fail("writing the file failed");
  return true;
}

}  // namespace platform
