/*
 * Downloading to memory fails at the open stage: the output is cleared, the reason is stored in
 * the result, and the service is reported once.
 */
#include "platform/http_download.h"

#include "platform/null/unavailable.h"

namespace platform {

HttpDownloadResult HttpDownloadToMemory(const std::string& /*strUrl*/, std::string& strOut,
                                        const HttpDownloadOptions& /*options*/) {
  ReportUnavailable("downloads");
  strOut.clear();
  HttpDownloadResult result;
  result.eStage = HttpDownloadStage::kOpen;
  result.strError = "downloads are not available on this system";
  return result;
}

}  // namespace platform
