// Sends a crash dump or a log file to the crash-report upload address through
// the platform layer's URL upload: the target is the address followed by the
// file's name, so the address's scheme decides the transfer (an HTTP(S) PUT,
// an FTP store, a file: copy).
#pragma once

#include <cstdio>

class CKEKernal_CrashUpload {
 public:
  // Sends the stream from its start. An empty address has nowhere to send
  // to: the upload fails at once, without a transfer or a name lookup.
  static bool SendStream(FILE* pFile, const char* szAddress, const char* szName);

  // Opens the file (GBK path) for reading and sends it.
  static bool SendFile(const char* szPath, const char* szAddress, const char* szName);
};
