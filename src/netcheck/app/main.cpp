// Entry point of the KORU network check assistant. The program works on the
// launcher's arguments as GBK, whatever form the system hands them over in.
#include <string>
#include <vector>

#include "netcheck/app/CNetChk_Startup.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  std::vector<std::string> vecArgs = platform::ProgramArgumentsGbk(argc, argv);
  std::vector<char*> vecArgv;
  for (std::string& strArg : vecArgs) vecArgv.push_back(&strArg[0]);
  vecArgv.push_back(nullptr);
  return CNetChk_Startup::Run(static_cast<int>(vecArgs.size()), vecArgv.data());
}
