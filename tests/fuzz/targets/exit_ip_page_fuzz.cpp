// The exit-IP page: the bracketed address found in any bytes and read as an
// IPv4 address.
#include "fuzz_support.h"
#include "netcheck/platform_client/CNetChk_CarrierQuery.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  CNetChk_CarrierQuery::FindBracketText(reinterpret_cast<const char*>(data), size, text);
  uint32_t address = 0;
  CNetChk_CarrierQuery::ParsePageAddress(BytesOf(data, size), address);
  return 0;
}
