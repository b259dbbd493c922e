/*
 * Sends a dump or log through the platform URL upload, opening a path first when it is given one.
 */
#include "KE_Kernal/crash/CKEKernal_CrashUpload.h"

#include <string>

#include "platform/file_system.h"
#include "platform/url_upload.h"

bool CKEKernal_CrashUpload::SendStream(FILE* pFile, const char* szAddress, const char* szName) {
  if (!pFile || !szAddress || !*szAddress) return false;
  // A null name uploads to the bare address; no separator is added, so the address must already
  // end where the name begins.
  return platform::UploadStreamToUrl(pFile, std::string(szAddress) + (szName ? szName : ""),
                                     platform::UrlUploadOptions());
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
