// Entry point of the KORU network check assistant. The host hands the
// arguments over in UTF-8; the program works on GBK, as the launcher's
// arguments arrive on Windows.
#include <string>
#include <vector>

#include "netcheck/app/CNetChk_Startup.h"
#include "platform/charset.h"

int main(int argc, char** argv) {
  std::vector<std::string> vecArgs;
  vecArgs.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) vecArgs.push_back(platform::Utf8ToGbk(argv[i]));
  std::vector<char*> vecArgv;
  for (std::string& strArg : vecArgs) vecArgv.push_back(&strArg[0]);
  vecArgv.push_back(nullptr);
  return CNetChk_Startup::Run(argc, vecArgv.data());
}
