/*
 * Downloads fail here: the service is reported once, and the reason goes to pError when the caller
 * passes one.
 */
#include "platform/download_file.h"

#include "platform/null/unavailable.h"

namespace platform {

bool DownloadUrlToFile(const std::string& /*urlGbk*/, const char* /*gbkPath*/,
                       const DownloadOptions& /*options*/, std::string* pError) {
  ReportUnavailable("downloads");
  if (pError) *pError = "downloads are not available on this system";
  return false;
}

}  // namespace platform
