/*
 * Uploads fail here, after the service is reported once on standard error.
 */
#include "platform/url_upload.h"

#include "platform/null/unavailable.h"

namespace platform {

bool UploadStreamToUrl(FILE* /*pFile*/, const std::string& /*strUrlGbk*/,
                       const UrlUploadOptions& /*options*/) {
  ReportUnavailable("uploads");
  return false;
}

}  // namespace platform
