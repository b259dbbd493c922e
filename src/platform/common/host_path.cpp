#include "platform/file_system.h"

#include "platform/charset.h"

namespace platform {

// The host path is the same text on every build: UTF-8 with '/'.
std::string ToHostPath(const char* gbkPath) {
  std::string host = GbkToUtf8(gbkPath ? gbkPath : "");
  // Replaced after the conversion: in GBK 0x5C can be the second byte of a
  // double-byte character, in UTF-8 it is always a backslash.
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

}  // namespace platform
