// The platform server's reply: "{ret=N}" found in any bytes.
#include "fuzz_support.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int value = 0;
  CNetChk_UploadReply::FindRetValue(BytesOf(data, size), value);
  CNetChk_UploadReply::ReadDecimal(reinterpret_cast<const char*>(data), size);
  return 0;
}
