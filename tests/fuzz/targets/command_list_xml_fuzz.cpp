// The command-list XML (net_check.xml after the container is opened) and the
// download address list (patch\update_url.xml), read from any bytes. Every
// command the loader keeps must have passed the shipped kind of rules.
#include <cstdlib>

#include "fuzz_support.h"
#include "netcheck/check/commandlist/CNetChk_CommandDownload.h"
#include "netcheck/check/commandlist/CNetChk_CommandXml.h"

namespace {

CNetChk_CommandPolicy MakePolicy() {
  CNetChk_CommandPolicy policy;
  std::string why;
  policy.AddRule("ping", "", "-c=1..100 -i=0.2..10 -W=1..30", "required", "1", why);
  policy.AddRule("ip", "route", "", "none", "1", why);
  policy.AddRule("tracepath", "", "-n -m=1..64", "required", "1", why);
  return policy;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CNetChk_CommandPolicy policy = MakePolicy();
  const std::string bytes = BytesOf(data, size);

  CNetChk_CommandXml::Context context;
  context.strSegment = "1.2.3.4";
  context.strServerName = "server";
  context.pPolicy = &policy;
  CNetChk_CommandList list;
  if (CNetChk_CommandXml::Load(bytes, context, list)) {
    std::string why;
    for (const NetChkCommand& command : list.m_vecSerial)
      if (!policy.IsAllowed(command.m_strContent, list.m_strTargetFile, why)) std::abort();
    for (const auto& group : list.m_mapParallel)
      for (const NetChkCommand& command : group.second)
        if (!policy.IsAllowed(command.m_strContent, list.m_strTargetFile, why)) std::abort();
  }

  std::vector<std::string> urls;
  CNetChk_CommandDownload::ParseUpdateUrls(bytes, true, urls);
  return 0;
}
