// The private-profile (ini) reader on any bytes, with the lookups the tool
// makes at start-up.
#include "fuzz_support.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::GetProfileStringFromBytes(bytes, "netcheck", "CommandListKey", "", 1024);
  platform::GetProfileStringFromBytes(bytes, "netcheck", "Domain", "x", 8);
  platform::GetProfileIntFromBytes(bytes, "netcheck", "Port", 80);
  platform::GetProfileIntFromBytes(bytes, "NETCHECK", "uploadlimitms", 0);
  return 0;
}
