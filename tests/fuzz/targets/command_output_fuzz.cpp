// What the commands print: the ping statistics reader (English, Chinese and
// the host's ping) and the target-file text conversion, on any bytes.
#include "fuzz_support.h"
#include "netcheck/check/judge/CNetChk_PingStatistics.h"
#include "netcheck/check/runner/CNetChk_TargetFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = BytesOf(data, size);
  CNetChk_PingStatistics statistics;
  statistics.Parse(bytes);
  CNetChk_TargetFile::TextOfBytes(bytes);
  return 0;
}
